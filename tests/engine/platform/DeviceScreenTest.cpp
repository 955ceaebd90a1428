/*
 * Checks the two calculations that fit the picture to a window: the framebuffer size chosen for
 * the window's shape, and the part of that framebuffer which the window's insets leave free. Both
 * tests run tables of window sizes through plain functions, with no real window and no state kept
 * between cases. A window of size zero is a valid input to both.
 */
#include "engine/platform/DeviceScreen.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(DeviceScreen, AWindowOfAnotherShapeGetsAFramebufferOfItsShapeAtTheDesignWidthOrHeight) {
    struct Case {
        const char* what;
        int windowW, windowH, width, height;
    };
    // Windows narrower than 1080 x 1920 keep the width and grow in height: 390 x 844 gives 1080 *
    // 844 / 390 = 2337. Wider ones keep the height: 768 x 1024 gives 1920 * 768 / 1024 = 1440.
    // Results are rounded to the nearest pixel, as 2338.56 becoming 2339 shows.
    const Case cases[] = {
        {"the design's shape", 540, 960, 1080, 1920},  {"a phone's page, 390 x 844", 390, 844, 1080, 2337},
        {"the notched phone", 375, 812, 1080, 2339},   {"a tablet", 768, 1024, 1440, 1920},
        {"a landscape window", 1280, 720, 3413, 1920}, {"no window yet", 0, 0, 1080, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fb = FramebufferForWindow(c.windowW, c.windowH);
        EXPECT_EQ(fb.width, c.width);
        EXPECT_EQ(fb.height, c.height);
    }
}

TEST(DeviceScreen, APagesSafeAreaInsetsCoverOnlyWhatTheLetterboxBandsLeaveOfThePicture) {
    struct Case {
        const char* what;
        int width, height;      // framebuffer pixels
        float windowW, windowH; // window points
        WindowInsets insets;
        Rect safe;
    };
    // Insets start with the top and have the bottom third, while y counts up from the lower edge:
    // at 3 pixels a point, a bottom inset of 34 gives y = 102. A notch of 95.33 points reaches 20
    // past a band of 75.33, which takes 55.38 pixels off the height. Where the side insets
    // overlap, the width stops at 0 instead of going negative.
    const Case cases[] = {
        {"no insets", 1080, 1920, 390, 844, {}, {0, 0, 1080, 1920}},
        // 1080 × 1920 fitted into 390 × 844 leaves bands of 75 points above and below.
        {"a phone's notch and home bar inside the bands", 1080, 1920, 390, 844, {47, 0, 34, 0}, {0, 0, 1080, 1920}},
        {"a framebuffer of the window's shape", 1170, 2532, 390, 844, {47, 0, 34, 0}, {0, 102, 1170, 2289}},
        {"a notch deeper than the band", 1080, 1920, 390, 844, {95.3333f, 0, 0, 0}, {0, 0, 1080, 1864.6154f}},
        {"a phone on its side", 2532, 1170, 844, 390, {0, 47, 21, 47}, {141, 63, 2250, 1107}},
        {"insets wider than the picture", 100, 100, 100, 100, {10, 60, 10, 60}, {60, 10, 0, 80}},
        {"a window not shown yet", 1080, 1920, 0, 0, {47, 0, 34, 0}, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect r = SafeAreaInWindow(c.width, c.height, c.windowW, c.windowH, c.insets);
        EXPECT_NEAR(r.x, c.safe.x, 0.01f);
        EXPECT_NEAR(r.y, c.safe.y, 0.01f);
        EXPECT_NEAR(r.width, c.safe.width, 0.01f);
        EXPECT_NEAR(r.height, c.safe.height, 0.01f);
    }
}
