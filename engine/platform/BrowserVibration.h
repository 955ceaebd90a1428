#pragma once
// Vibration in a browser: the page's navigator.vibrate for the vibration's length (a page
// cannot set the strength: the game's stronger vibrations are the longer ones). A browser
// without it (iOS Safari, desktop browsers) vibrates nothing; outside a browser build, nothing.

#include "engine/platform/Haptics.h"

namespace engine {

class BrowserVibration : public HapticsDevice {
public:
    void Vibrate(Vibration v) override;
};

} // namespace engine
