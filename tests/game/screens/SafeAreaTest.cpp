// On a phone whose notch and home bar the platform reports (a browser's safe-area insets),
// the top bar and the jar keep clear of them as they do on the notched 1125 × 2436 phone, and
// the background still fills the screen.
#include "support/game/GameFixture.h"

#include "game/GameState.h"
#include "game/playfield/GameViewController.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {

struct Layout {
    float settingTop;  // top of the settings button, pixels from the screen's top
    float settingX;    // its centre, pixels from the left
    float floorBottom; // the jar's floor, pixels from the screen's top
    float backgroundTop, backgroundBottom;
};

Layout LayoutOn(int width, int height, Rect safeArea) {
    GameOptions options;
    options.width = width;
    options.height = height;
    options.safeArea = safeArea;
    GameFixture f(options);
    Transform* button = f.game().ViewRoot()->Find("SettingButton");
    EXPECT_TRUE(button);
    if (!button) return {};
    const auto corners = button->GetWorldCorners();
    const Vec2 lo = GameState::WorldToPixels(corners[0]), hi = GameState::WorldToPixels(corners[2]);
    const float floor = GameState::Build()["container"]["bottom"];
    const auto back = f.game().ViewRoot()->Find("Background")->GetWorldCorners();
    const float backTop = GameState::WorldToPixels(back[2]).y, backBottom = GameState::WorldToPixels(back[0]).y;
    return {std::min(lo.y, hi.y), (lo.x + hi.x) / 2, floor, std::min(backTop, backBottom),
            std::max(backTop, backBottom)};
}

} // namespace

TEST(SafeArea, APhonesNotchAndHomeBarPushTheTopBarDownAndKeepClearOfTheJar) {
    // 390 × 844 points shown as 1080 × 2337: insets of 47 and 34 points are 130 and 94 pixels.
    const int w = 1080, h = 2337;
    const float top = 130, bottom = 94;
    const Layout whole = LayoutOn(w, h, {});
    const Layout notched = LayoutOn(w, h, {0, bottom, float(w), h - top - bottom});
    EXPECT_NEAR(notched.settingTop - whole.settingTop, top, 1);
    EXPECT_GE(notched.settingTop, top);
    EXPECT_NEAR(notched.settingX, whole.settingX, 1);
    EXPECT_LE(notched.floorBottom, h - bottom);
    // The background still covers the whole screen, the bands included.
    EXPECT_NEAR(notched.backgroundTop, whole.backgroundTop, 1);
    EXPECT_NEAR(notched.backgroundBottom, whole.backgroundBottom, 1);
    EXPECT_LE(notched.backgroundTop, 0);
    EXPECT_GE(notched.backgroundBottom, h);
}
