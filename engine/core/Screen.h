#pragma once
// The game's screen: its framebuffer size in pixels, dots per inch and safe area, as the
// platform reports them when the engine is made (engine/platform/DeviceScreen.h). The
// setters let tests play other devices.

#include "engine/core/Math.h"

namespace engine {

struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 401;
    /// In pixels, origin bottom-left; defaults to the whole screen.
    Rect safeArea{0, 0, 1080, 1920};
};

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static Rect SafeArea();
    /// Changes the size (and resets the safe area to the whole screen).
    static void SetSize(int width, int height);
    static void SetSafeArea(Rect area);
    static void SetDpi(float dpi);
};

} // namespace engine
