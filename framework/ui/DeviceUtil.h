#pragma once
// Tells a tablet from a phone by the screen's physical diagonal: its diagonal in pixels
// over the dots per inch the platform reports (engine/platform/DeviceScreen.h: SDL's
// display DPI in a window, a fixed value headless). The pixel diagonal is the
// single-precision root of w² + h² summed in 32-bit integers (wrapping as such a sum does
// beyond 46340 pixels). A platform reporting 0 dots per inch makes every screen a tablet.
// Chosen where the library is silent: headless runs report HEADLESS_DPI (401), so there only
// framebuffers with a diagonal of 2807 pixels or more (1440 × 3200, say) are tablets.

namespace Core::Velkor::Scripts::Util::Device {

class DeviceUtil {
public:
    /// Diagonals from this many inches up are tablets.
    static constexpr float TABLET_MIN_DIAGONAL_INCHES = 7.0f;

    /// Whether the screen's diagonal is at least TABLET_MIN_DIAGONAL_INCHES.
    static bool IsPadOrTablet();
};

} // namespace Core::Velkor::Scripts::Util::Device
