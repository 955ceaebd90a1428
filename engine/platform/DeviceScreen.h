#pragma once
// What the platform reports about the screen the framebuffer is shown on: its dots per inch
// and its safe area (the part not covered by a notch, rounded corners or a home indicator).
// Desktop windows and headless runs have no unsafe bands, except that a framebuffer of a
// notched 1125 × 2436 phone (portrait) reports that phone's area, so layouts made for it can
// be tried anywhere. Headless runs have no display and report HEADLESS_DPI.
// Chosen where the game's needs are silent: only the portrait notched shape is known; every
// other framebuffer, landscape 2436 × 1125 included, is safe edge to edge.

#include "engine/core/Math.h"
#include "engine/core/Screen.h"

struct SDL_Window;

namespace engine {

/// Dots per inch of a headless run: a 5.5-inch 1080 × 1920 phone.
inline constexpr float HEADLESS_DPI = 401;
/// The notched phone's framebuffer and the pixels its sensor housing (top) and home
/// indicator (bottom) take out of the safe area.
inline constexpr int NOTCHED_PHONE_WIDTH = 1125;
inline constexpr int NOTCHED_PHONE_HEIGHT = 2436;
inline constexpr float NOTCHED_PHONE_TOP_BAND_PIXELS = 132;
inline constexpr float NOTCHED_PHONE_BOTTOM_BAND_PIXELS = 102;

/// How far in from each edge of a window a notch, rounded corners or a home indicator reach,
/// in window points (CSS pixels in a browser: the page's safe-area insets).
struct WindowInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
};

/// The safe area, in framebuffer pixels with the origin bottom-left, of a width × height
/// framebuffer shown fitted and centred in a windowW × windowH window whose edges `insets`
/// cover: what of an inset the letterbox band beside the picture does not already take.
Rect SafeAreaInWindow(int width, int height, float windowW, float windowH, WindowInsets insets);

/// The safe area of a device with this framebuffer, in pixels with the origin bottom-left:
/// (0, 102, 1125, 2202) on the notched phone, the whole framebuffer otherwise.
Rect DeviceSafeArea(int width, int height);
/// The design's framebuffer, 1080 × 1920: a window of another shape gets one of its shape.
inline constexpr int DESIGN_WIDTH = 1080;
inline constexpr int DESIGN_HEIGHT = 1920;
/// The framebuffer for a window of windowW × windowH (any unit) laid out as --resolution lays
/// out that shape: the design width kept on a window taller than 9:16 (a phone: 390 × 844
/// gives 1080 × 2337), the design height on a wider one (a tablet, a landscape window), so the
/// game fills the window without bands. The design size for an empty window.
struct FramebufferSize {
    int width = DESIGN_WIDTH;
    int height = DESIGN_HEIGHT;
};
FramebufferSize FramebufferForWindow(int windowW, int windowH);
/// Screen facts of a headless run: the framebuffer, HEADLESS_DPI and DeviceSafeArea.
ScreenInfo HeadlessScreen(int width, int height);
/// Screen facts of a window: as headless, with the DPI SDL reports for the window's display
/// (HEADLESS_DPI and one information line when SDL cannot tell, as under Xvfb). In a browser
/// the safe area also keeps clear of the page's safe-area insets (web/screen.js) as the
/// window shows the framebuffer now; ask again when the window changes shape.
ScreenInfo WindowScreen(SDL_Window* window, int width, int height);

} // namespace engine
