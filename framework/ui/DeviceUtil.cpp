/*
 * Classes a screen by its diagonal in inches: 1080 × 2400 at 401 dots per inch gives about 6.56, a
 * phone.
 */
#include "framework/ui/DeviceUtil.h"

#include "engine/core/Screen.h"

#include <cmath>
#include <cstdint>

namespace Core::Velkor::Scripts::Util::Device {

bool DeviceUtil::IsPadOrTablet() {
    // Unsigned because overflow then wraps, where signed overflow would be undefined.
    const auto w = uint32_t(engine::Screen::Width()), h = uint32_t(engine::Screen::Height());
    const auto sum = int32_t(w * w + h * h); // modular, as a 32-bit integer sum
    const float diagonal = std::sqrt(float(sum));
    return diagonal / engine::Screen::Dpi() >= TABLET_MIN_DIAGONAL_INCHES;
}

} // namespace Core::Velkor::Scripts::Util::Device
