// The game's vibrations as a headless run notes them: a merge by the level it forms, the game
// over once, and nothing at all with the player's vibration switch off.
#include "support/game/GameFixture.h"

#include "engine/platform/Haptics.h"
#include "game/PlayerOptions.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using facefall::test::GameFixture;

namespace {
Vibration Of(PlayRules::Buzz b) { return {b.milliseconds, b.strength}; }
} // namespace

TEST(HapticsController, MergesVibrateByTheirLevelAndTheGameOverOnceUnlessSwitchedOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        GameFixture f({.optionsJson = on ? "" : R"({"vibration": false})"});
        EXPECT_EQ(f.h().engine().GetModule<PlayerOptions>().Vibration(), on);
        Haptics& haptics = f.h().engine().GetModule<Haptics>();
        f.h().RunFor(0.3);
        f.DropAt(540); // a drop is no merge
        f.h().RunFor(1.0);
        haptics.TakeNoted();
        f.Spawn(3, {-300, -740, 0});
        f.Spawn(3, {-180, -740, 0});
        f.h().RunFor(0.5);
        f.Spawn(12, {250, -600, 0});
        f.Spawn(12, {250, -200, 0});
        f.h().RunFor(1.0);
        f.game().SetGameOver(true); // as the danger line's timer does
        f.game().SetGameOver(true);
        f.h().RunFor(0.5);
        const std::vector<Vibration> expected{Of(PlayRules::MergeBuzz(4)), Of(PlayRules::MergeBuzz(13)),
                                              Of(PlayRules::GAME_OVER_BUZZ)};
        EXPECT_EQ(haptics.TakeNoted(), on ? expected : std::vector<Vibration>{});
    }
    // A higher level is felt more: longer and stronger, to the top.
    for (int level = 3; level <= PlayRules::MAX_EMOJI_INDEX; ++level) {
        EXPECT_GT(PlayRules::MergeBuzz(level).milliseconds, PlayRules::MergeBuzz(level - 1).milliseconds) << level;
        EXPECT_GT(PlayRules::MergeBuzz(level).strength, PlayRules::MergeBuzz(level - 1).strength) << level;
    }
}
