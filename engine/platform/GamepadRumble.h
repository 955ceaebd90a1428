#pragma once
// Vibration on the desktop: every open gamepad rumbles (SDL's game controller rumble, the
// pads DeviceInput opened as they were plugged in). A light vibration runs the small,
// high-frequency motor; the large one joins in as the strength grows (as the square of it),
// so a strong one is felt as a thud. Without a gamepad, or one without motors, nothing.

#include "engine/platform/Haptics.h"

namespace engine {

class GamepadRumble : public HapticsDevice {
public:
    void Vibrate(Vibration v) override;

    /// Motor speeds (0..65535) for a strength: the small motor's, then the large one's.
    struct Motors {
        unsigned short high = 0, low = 0;
    };
    static Motors MotorsFor(float strength);
};

} // namespace engine
