/*
 * Works out a window's framebuffer size and describes the screen behind it: dots per inch and safe
 * area. WindowScreen starts from HeadlessScreen's values and replaces the dpi when SDL can tell
 * it. In a browser build it also narrows the safe area by the page's insets, which
 * SafeAreaInWindow converts from window points to framebuffer pixels. Safe areas have their origin
 * at the bottom left, so a top inset shortens the height and a bottom one also raises y.
 */
#include "engine/platform/DeviceScreen.h"

#include "engine/core/Log.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

Rect DeviceSafeArea(int width, int height) {
    // Only this exact size, in this orientation, gets bands; any other size is safe throughout.
    if (width == NOTCHED_PHONE_WIDTH && height == NOTCHED_PHONE_HEIGHT)
        return {0, NOTCHED_PHONE_BOTTOM_BAND_PIXELS, float(width),
                float(height) - NOTCHED_PHONE_TOP_BAND_PIXELS - NOTCHED_PHONE_BOTTOM_BAND_PIXELS};
    return {0, 0, float(width), float(height)};
}

Rect SafeAreaInWindow(int width, int height, float windowW, float windowH, WindowInsets insets) {
    const Rect whole{0, 0, float(width), float(height)};
    if (width <= 0 || height <= 0 || windowW <= 0 || windowH <= 0) return whole;
    // The picture is scaled to fit and centred, so an inset costs it only what exceeds the empty
    // band on that side. A 1000x2000 picture in a 500x1200 window has scale 0.5 and bands of 100
    // above and below: a top inset of 140 takes (140 - 100) / 0.5 = 80 pixels, a bottom one of 30
    // takes none.
    const float scale = std::min(windowW / float(width), windowH / float(height));
    const float bandX = (windowW - float(width) * scale) / 2, bandY = (windowH - float(height) * scale) / 2;
    // Window points the picture itself loses on each side, in framebuffer pixels.
    const auto lost = [&](float inset, float band) { return std::max(0.f, inset - band) / scale; };
    const float left = lost(insets.left, bandX), right = lost(insets.right, bandX);
    const float top = lost(insets.top, bandY), bottom = lost(insets.bottom, bandY);
    return {left, bottom, std::max(0.f, float(width) - left - right), std::max(0.f, float(height) - top - bottom)};
}

namespace {
#ifdef __EMSCRIPTEN__

/// The part both areas cover.
Rect Overlap(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Areas that do not meet give a size of 0, never a negative one.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

/// The page's safe-area insets in CSS pixels (Module.facefallSafeInsets, web/screen.js); none
/// when the page does not tell.
WindowInsets PageInsets() {
    // The script writes into this array through the heap; its early return leaves the zeros, and
    // insets that are negative or not numbers become 0 too.
    float in[4] = {0, 0, 0, 0};
    EM_ASM(
        {
            const insets = Module.facefallSafeInsets ? Module.facefallSafeInsets() : null;
            if (!insets) return;
            // No commas outside parentheses: this is a macro argument.
            HEAPF32[($0 >> 2) + 0] = Math.max(0, Number(insets.top) || 0);
            HEAPF32[($0 >> 2) + 1] = Math.max(0, Number(insets.right) || 0);
            HEAPF32[($0 >> 2) + 2] = Math.max(0, Number(insets.bottom) || 0);
            HEAPF32[($0 >> 2) + 3] = Math.max(0, Number(insets.left) || 0);
        },
        in);
    return {in[0], in[1], in[2], in[3]};
}
#endif

} // namespace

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
    // A window narrower in proportion than the design keeps the design width and gains height; a
    // wider one keeps the height and gains width.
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
#ifdef __EMSCRIPTEN__
    int windowW = 0, windowH = 0;
    if (window) SDL_GetWindowSize(window, &windowW, &windowH);
    // Without a window both sizes stay 0, SafeAreaInWindow returns the whole picture and the
    // overlap changes nothing.
    s.safeArea = Overlap(s.safeArea, SafeAreaInWindow(width, height, float(windowW), float(windowH), PageInsets()));
#endif
    return s;
}

} // namespace engine
