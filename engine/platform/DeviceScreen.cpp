#include "engine/platform/DeviceScreen.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

Rect DeviceSafeArea(int width, int height) {
    if (width == NOTCHED_PHONE_WIDTH && height == NOTCHED_PHONE_HEIGHT)
        return {0, NOTCHED_PHONE_BOTTOM_BAND_PIXELS, float(width),
                float(height) - NOTCHED_PHONE_TOP_BAND_PIXELS - NOTCHED_PHONE_BOTTOM_BAND_PIXELS};
    return {0, 0, float(width), float(height)};
}

ScreenInfo HeadlessScreen(int width, int height) {
    ScreenInfo s;
    s.width = width;
    s.height = height;
    s.dpi = HEADLESS_DPI;
    s.safeArea = DeviceSafeArea(width, height);
    return s;
}

FramebufferSize FramebufferForWindow(int windowW, int windowH) {
    if (windowW <= 0 || windowH <= 0) return {DESIGN_WIDTH, DESIGN_HEIGHT};
    const double aspect = double(windowW) / double(windowH);
    if (aspect <= double(DESIGN_WIDTH) / DESIGN_HEIGHT)
        return {DESIGN_WIDTH, std::min(8192, int(std::lround(DESIGN_WIDTH / aspect)))};
    return {std::min(8192, int(std::lround(DESIGN_HEIGHT * aspect))), DESIGN_HEIGHT};
}

ScreenInfo WindowScreen(SDL_Window* window, int width, int height) {
    ScreenInfo s = HeadlessScreen(width, height);
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    float dpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0)
        s.dpi = dpi;
    else
        Log::Info(std::string("screen: the display's dots per inch are unknown (") + SDL_GetError() + "), using " +
                  std::to_string(int(HEADLESS_DPI)));
    return s;
}

} // namespace engine
