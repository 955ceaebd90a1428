/*
 * Decides once, at Start, whether the mark stays: a daily game or a score that merely equals the
 * earlier best hides the object, otherwise the label gets its term.
 */
#include "game/screens/NewBestMark.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"
#include "game/playfield/GameViewController.h"

using namespace engine;

FACEFALL_COMPONENT(NewBestMark) {}

void NewBestMark::Start() {
    const GameViewController& game = GameViewController::Instance();
    if (game.IsDaily() || game.curScore <= game.bestAtGameStart) { // a daily game has its own
        gameObject().SetActive(false);
        return;
    }
    if (auto* label = gameObject().GetComponent<TextLabel>()) label->SetTerm(TERM);
}
