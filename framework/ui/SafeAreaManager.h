#pragma once
// The screen's safe area, as the platform reports it (engine/platform/DeviceScreen.h), and
// the heights of the unsafe bands above and below it. Pixels, origin bottom-left. Static
// and stateless.
// Chosen where the library is silent: the notched phone's fixed area is the platform's, so
// this class keeps no copy of it.

#include "engine/core/Math.h"

namespace KWGameUtil {

class SafeAreaManager {
public:
    static engine::Rect SafeArea();
    /// (0, 0, screen width, screen height).
    static engine::Rect ScreenRect();
    /// Always false.
    static bool VerticalSafeAreaIsPresent() { return false; }
    /// Top of the screen minus top of the safe area.
    static float TopSafeAreaHeight();
    /// Bottom of the safe area minus bottom of the screen.
    static float BottomSafeAreaHeight();
};

} // namespace KWGameUtil
