/*
 * Turns a merge or the end of a game into one vibration, asking for the player's option at each
 * call, so a changed switch counts from the next vibration on.
 */
#include "game/HapticsController.h"

#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"
#include "game/PlayerOptions.h"
#include "game/playfield/PlayRules.h"

using namespace engine;

namespace {
void Play(PlayRules::Buzz buzz) {
    Engine* e = Engine::Current();
    if (!e || !e->GetModule<PlayerOptions>().Vibration()) return;
    e->GetModule<Haptics>().Vibrate({buzz.milliseconds, buzz.strength});
}
} // namespace

void HapticsController::PlayMerge(int formedLevel) { Play(PlayRules::MergeBuzz(formedLevel)); }

void HapticsController::PlayGameOver() { Play(PlayRules::GAME_OVER_BUZZ); }
