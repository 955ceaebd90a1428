/*
 * Passes trigger events on the danger line to the touching piece's own line timer, through one
 * shared filter.
 */
#include "game/playfield/WarningLine.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

using namespace engine;

FACEFALL_COMPONENT(WarningLine) {}

namespace {
// Returns nullptr unless the game is running and the collider is a landed piece, so a piece still
// falling through the line uses up no time, and after game over neither event changes a timer.
Emoji* LandedPiece(Collider2D& other) {
    if (GameViewController::Instance().IsGameOver()) return nullptr;
    GameObject& o = other.gameObject();
    if (!o.CompareTag("Emoji")) return nullptr;
    Emoji* piece = o.GetComponent<Emoji>();
    return piece && piece->HasLanded() ? piece : nullptr;
}
} // namespace

void WarningLine::OnTriggerStay2D(Collider2D& other) {
    if (Emoji* piece = LandedPiece(other)) piece->CountDownLineTime();
}

void WarningLine::OnTriggerExit2D(Collider2D& other) {
    if (Emoji* piece = LandedPiece(other)) piece->ResetLineTime();
}
