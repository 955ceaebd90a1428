#include "engine/platform/DeviceScreen.h"

#include <gtest/gtest.h>

using engine::FramebufferForWindow;

TEST(DeviceScreen, AWindowOfAnotherShapeGetsAFramebufferOfItsShapeAtTheDesignWidthOrHeight) {
    struct Case {
        const char* what;
        int windowW, windowH, width, height;
    };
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
