#include "engine/platform/GamepadRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

GamepadRumble::Motors GamepadRumble::MotorsFor(float strength) {
    const float s = std::clamp(strength, 0.f, 1.f);
    return {static_cast<unsigned short>(std::lround(s * 65535.f)),
            static_cast<unsigned short>(std::lround(s * s * 65535.f))};
}

void GamepadRumble::Vibrate(Vibration v) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    const Motors m = MotorsFor(v.strength);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Only pads already open (by the window's device input) answer; none is opened here.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad) SDL_GameControllerRumble(pad, m.low, m.high, Uint32(v.milliseconds));
    }
}

} // namespace engine
