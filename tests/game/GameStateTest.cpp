// The state dump's labels: every visible label of every open screen, by its path.
#include "support/game/GameFixture.h"

#include "framework/ui/ViewController.h"
#include "game/GameState.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <utility>

using facefall::test::GameFixture;

TEST(GameState, LabelsOfEveryOpenScreenAreKeyedByTheirPathsAndRepeatsCounted) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Two merges in one frame, far apart: two "+N" on the effects layer at once.
    f.Spawn(2, {-400, -750, 0});
    f.Spawn(2, {-300, -750, 0});
    f.Spawn(3, {300, -740, 0});
    f.Spawn(3, {420, -740, 0});
    f.h().RunFor(0.3);
    KWGameUtil::ViewController::ShowNormalView(ViewName::SETTING_VIEW);
    f.h().RunFor(0.3);
    const auto labels = GameState::Build()["labels"];
    EXPECT_EQ(labels["BoomButton/CountText"], "0");
    EXPECT_EQ(labels["SettingView/SettingView/Panel/Header/Title"], "SETTINGS");
    ASSERT_TRUE(labels.contains("Effects/ScorePopup"));
    ASSERT_TRUE(labels.contains("Effects/ScorePopup#2"));
    const std::string a = labels["Effects/ScorePopup"], b = labels["Effects/ScorePopup#2"];
    EXPECT_TRUE((a == "+2" && b == "+3") || (a == "+3" && b == "+2")) << a << " " << b;
}

TEST(GameState, GivesTheFramebufferSizeItsPositionsAreIn) {
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{1125, 2436}}) {
        GameFixture f({.width = width, .height = height});
        f.h().RunFor(0.1);
        const auto screen = GameState::Build()["screen"];
        EXPECT_EQ(screen["width"], width);
        EXPECT_EQ(screen["height"], height);
    }
}
