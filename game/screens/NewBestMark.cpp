#include "game/screens/NewBestMark.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"
#include "game/playfield/GameViewController.h"

using namespace engine;

FACEFALL_COMPONENT(NewBestMark) {}

void NewBestMark::Start() {
    const GameViewController& game = GameViewController::Instance();
    if (game.curScore <= game.bestAtGameStart) {
        gameObject().SetActive(false);
        return;
    }
    if (auto* label = gameObject().GetComponent<TextLabel>()) label->SetTerm(TERM);
}
