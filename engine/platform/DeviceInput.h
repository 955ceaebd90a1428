#pragma once
// Keyboards and gamepads (SDL's game controller API) onto the engine's keys:
//
//   Left    left arrow, A; the d-pad's left, or the left stick pushed left
//   Right   right arrow, D; the d-pad's right, or the left stick pushed right
//   Submit  space, enter; the pad's A (south) button
//   Cancel  Escape, the back key of phones; the pad's B (east) or Start button
//   Pause   P; the pad's Back (select) button
//
// Key repeats of a held key are dropped: a key goes down once and up once. Gamepads are
// opened as SDL reports them plugged in and closed when unplugged.

#include "engine/core/Input.h"

#include <SDL.h>

#include <map>
#include <optional>

namespace engine {

class DeviceInput {
public:
    /// The stick counts as pushed beyond this share of its travel (0..1).
    static constexpr float STICK_DEAD_ZONE = 0.5f;

    DeviceInput() = default;
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    /// Queues the keys of a keyboard or gamepad event on `input`; false for other events.
    bool Handle(const SDL_Event& e, InputState& input);

    /// The key of a keyboard key or gamepad button, if it is one the engine reads.
    static std::optional<Key> KeyOf(SDL_Keycode key);
    static std::optional<Key> ButtonKey(Uint8 button);

private:
    /// Where each gamepad's stick points: -1 left, 0 centre, 1 right.
    struct Pad {
        SDL_GameController* controller = nullptr;
        int stick = 0;
    };
    std::map<SDL_JoystickID, Pad> pads_;
};

} // namespace engine
