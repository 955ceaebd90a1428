/*
 * Turns SDL keyboard and game controller events into key presses and releases queued on an
 * InputState. Handle looks keys and buttons up in two fixed tables, while stick movement is
 * reduced to a direction per pad and queued only when that direction changes. The pad map, keyed
 * by joystick instance id, holds the open controllers until unplugging or destruction closes them.
 */
#include "engine/platform/DeviceInput.h"

#include <utility>

namespace engine {

DeviceInput::~DeviceInput() {
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

namespace {
constexpr std::pair<SDL_Keycode, Key> kKeyboard[] = {
    {SDLK_LEFT, Key::Left},      {SDLK_a, Key::Left},        {SDLK_RIGHT, Key::Right},     {SDLK_d, Key::Right},
    {SDLK_SPACE, Key::Submit},   {SDLK_RETURN, Key::Submit}, {SDLK_KP_ENTER, Key::Submit}, {SDLK_ESCAPE, Key::Cancel},
    {SDLK_AC_BACK, Key::Cancel}, {SDLK_p, Key::Pause}};
constexpr std::pair<Uint8, Key> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_A, Key::Submit},       {SDL_CONTROLLER_BUTTON_B, Key::Cancel},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Pause},     {SDL_CONTROLLER_BUTTON_START, Key::Cancel}};

template <class Code, size_t N>
std::optional<Key> Find(const std::pair<Code, Key> (&table)[N], Code code) {
    // The first match wins, so a code listed twice in a table would only ever give its first key.
    for (const auto& [c, key] : table)
        if (c == code) return key;
    return std::nullopt;
}
} // namespace

std::optional<Key> DeviceInput::KeyOf(SDL_Keycode key) { return Find(kKeyboard, key); }
std::optional<Key> DeviceInput::ButtonKey(Uint8 button) { return Find(kButtons, button); }

bool DeviceInput::Handle(const SDL_Event& e, InputState& input) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) return true;
        if (auto key = KeyOf(e.key.keysym.sym)) input.Queue(KeyEvent{*key, e.type == SDL_KEYDOWN});
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, but removal and axis events carry the instance id, so
        // that id is fetched as the map's key.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads_.contains(id))
                SDL_GameControllerClose(c); // reported twice: already open
            else
                pads_[id] = {c, 0};
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            // Once the entry is erased nothing remembers the held direction, so its key is
            // released first.
            if (it->second.stick) input.Queue(KeyEvent{it->second.stick < 0 ? Key::Left : Key::Right, false});
            if (it->second.controller) SDL_GameControllerClose(it->second.controller);
            pads_.erase(it);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto key = ButtonKey(e.cbutton.button)) input.Queue(KeyEvent{*key, e.type == SDL_CONTROLLERBUTTONDOWN});
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return true;
        const float x = float(e.caxis.value) / 32767.f;
        // A value of 20000 gives about 0.61, past the 0.5 dead zone, so 1; 10000 gives about 0.31,
        // so 0.
        const int stick = x < -STICK_DEAD_ZONE ? -1 : x > STICK_DEAD_ZONE ? 1 : 0;
        int& was = pads_[e.caxis.which].stick;
        if (stick == was) return true;
        // A swing from left to right within one event releases Left before it presses Right.
        if (was) input.Queue(KeyEvent{was < 0 ? Key::Left : Key::Right, false});
        if (stick) input.Queue(KeyEvent{stick < 0 ? Key::Left : Key::Right, true});
        was = stick;
        return true;
    }
    default:
        return false;
    }
}

} // namespace engine
