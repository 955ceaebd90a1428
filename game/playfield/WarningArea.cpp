/*
 * Starts the danger line's blinking when a landed piece stays in the trigger, then ignores further
 * contacts until a routine sets the shared flag again.
 */
#include "game/playfield/WarningArea.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"

using namespace engine;

FACEFALL_COMPONENT(WarningArea) {}

void WarningArea::OnTriggerStay2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag("Emoji") || !needShowWarning) return;
    Emoji* piece = o.GetComponent<Emoji>();
    if (!piece || !piece->HasLanded()) return;
    // Cleared first, so other pieces in the area cannot start a second warning during the wait.
    needShowWarning = false;
    StartRoutine(ReArm());
    GameViewController::Instance().PlayWarning();
}

Routine WarningArea::ReArm() {
    co_await WaitSeconds(PlayRules::WARNING_REARM_SECONDS);
    needShowWarning = true;
}
