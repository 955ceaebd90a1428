// Keyboards and gamepads onto the engine's keys, as the window hands SDL's events over.
#include "engine/platform/DeviceInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Only the type, the key symbol and the repeat flag are set and all else stays zero, so the
// mapping under test has to work from the symbol, without a scancode or a window.
SDL_Event KeyboardEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event ButtonEvent(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

// Scales -1..1 to SDL's signed 16-bit axis range, so -0.9 becomes -29490 and 1.0 becomes 32767.
// Keep x within -1..1: a larger value would not fit into Sint16.
SDL_Event StickEvent(float x) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = Sint16(x * 32767);
    return e;
}

/// Keys held after the events, as the next frame sees them.
struct Keys {
    InputState input;
    DeviceInput devices;
    // One call is one frame. The events go in before BeginFrame, because the checks read the frame
    // that it starts; an empty list is a frame in which nothing arrives.
    void Feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) devices.Handle(e, input);
        input.BeginFrame();
    }
    bool Held(Key k) const { return input.GetKey(k).held; }
    bool Down(Key k) const { return input.GetKey(k).wentDown; }
};

} // namespace

TEST(DeviceInput, KeyboardAndGamepadMapOntoTheSameKeys) {
    struct Case {
        SDL_Event down, up;
        Key key;
    };
    // A stick has no release event, so its "up" is a small value just past the centre: 0.1 after
    // -0.9 must let go of Left without pressing Right.
    const Case cases[] = {
        {KeyboardEvent(SDLK_LEFT, true), KeyboardEvent(SDLK_LEFT, false), Key::Left},
        {KeyboardEvent(SDLK_d, true), KeyboardEvent(SDLK_d, false), Key::Right},
        {KeyboardEvent(SDLK_SPACE, true), KeyboardEvent(SDLK_SPACE, false), Key::Submit},
        {KeyboardEvent(SDLK_RETURN, true), KeyboardEvent(SDLK_RETURN, false), Key::Submit},
        {KeyboardEvent(SDLK_ESCAPE, true), KeyboardEvent(SDLK_ESCAPE, false), Key::Cancel},
        {ButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), ButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false),
         Key::Right},
        {ButtonEvent(SDL_CONTROLLER_BUTTON_A, true), ButtonEvent(SDL_CONTROLLER_BUTTON_A, false), Key::Submit},
        {ButtonEvent(SDL_CONTROLLER_BUTTON_START, true), ButtonEvent(SDL_CONTROLLER_BUTTON_START, false), Key::Cancel},
        {ButtonEvent(SDL_CONTROLLER_BUTTON_B, true), ButtonEvent(SDL_CONTROLLER_BUTTON_B, false), Key::Cancel},
        {KeyboardEvent(SDLK_p, true), KeyboardEvent(SDLK_p, false), Key::Pause},
        {ButtonEvent(SDL_CONTROLLER_BUTTON_BACK, true), ButtonEvent(SDL_CONTROLLER_BUTTON_BACK, false), Key::Pause},
        {StickEvent(-0.9f), StickEvent(0.1f), Key::Left},
        {StickEvent(1.0f), StickEvent(-0.2f), Key::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        // Fresh state for each case, so that a key left held by one mapping cannot satisfy or
        // spoil the next.
        Keys k;
        k.Feed({c.down});
        EXPECT_TRUE(k.Down(c.key));
        EXPECT_TRUE(k.Held(c.key));
        // A frame without events: the press itself must be over while the key stays held, since
        // the device reports nothing more until the release.
        k.Feed({});
        EXPECT_FALSE(k.Down(c.key)) << "down once";
        EXPECT_TRUE(k.Held(c.key));
        k.Feed({c.up});
        EXPECT_FALSE(k.Held(c.key));
        EXPECT_TRUE(k.input.GetKey(c.key).wentUp);
        // Checked in the frame of the release, where a stick that has crossed the centre could
        // wrongly press the opposite side.
        for (Key other : {Key::Left, Key::Right, Key::Submit, Key::Cancel, Key::Pause}) {
            if (other == c.key) continue;
            EXPECT_FALSE(k.input.GetKey(other).wentDown) << int(other);
        }
    }
}

TEST(DeviceInput, RepeatsAndOtherKeysAddNothingAQuickTapStillCounts) {
    Keys k;
    // Both events fall into one frame, so the press has to be remembered separately from the held
    // state, which is already false when the frame begins.
    k.Feed({KeyboardEvent(SDLK_SPACE, true), KeyboardEvent(SDLK_SPACE, false)});
    EXPECT_TRUE(k.Down(Key::Submit)) << "pressed and let go between two frames";
    EXPECT_FALSE(k.Held(Key::Submit));
    // The real press gets a frame of its own. The next frame then holds just the repeat and a key
    // without a mapping, so a Down seen there could come only from the repeat.
    k.Feed({KeyboardEvent(SDLK_RIGHT, true)});
    k.Feed({KeyboardEvent(SDLK_RIGHT, true, true), KeyboardEvent(SDLK_q, true)});
    EXPECT_FALSE(k.Down(Key::Right)) << "a held key's repeats";
    EXPECT_TRUE(k.Held(Key::Right));
    SDL_Event other{};
    other.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(k.devices.Handle(other, k.input)) << "not a key event: for the window";
}

TEST(DeviceInput, TheStickSwingingAcrossReleasesOneSideBeforePressingTheOther) {
    Keys k;
    k.Feed({StickEvent(-0.8f)});
    k.Feed({StickEvent(-0.6f)});
    EXPECT_TRUE(k.Held(Key::Left));
    // A single motion event goes from one side to the other with none at the centre between, so
    // handling it has to release Left and press Right in the same frame.
    k.Feed({StickEvent(0.9f)});
    EXPECT_FALSE(k.Held(Key::Left));
    EXPECT_TRUE(k.Held(Key::Right));
    EXPECT_TRUE(k.Down(Key::Right));
    // Taken from the constant, as a fraction of full deflection, so the value stays just inside
    // the dead zone if the zone is resized.
    k.Feed({StickEvent(DeviceInput::STICK_DEAD_ZONE * 0.9f)});
    EXPECT_FALSE(k.Held(Key::Right)) << "back inside the dead zone";
}

TEST(DeviceInput, AVirtualGamepadPluggedInPlaysThroughSdl) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no virtual gamepads: " << SDL_GetError();
    }
    Keys k;
    // One frame of the real path: SDL reads the gamepad's state and queues events, the whole queue
    // goes through Handle, and then the frame begins. Without the update, values set on the
    // virtual gamepad would not have reached the queue.
    auto pump = [&] {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) k.devices.Handle(e, k.input);
        k.input.BeginFrame();
    };
    pump(); // the plug-in: the gamepad is opened
    // SDL finds a joystick by instance id only while it is open. The test never opens it, so a
    // non-null result shows that handling the plug-in event did.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(stick) << "opened when plugged in";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    // 30000 of 32767 is about 0.92 of the way to the right, well past the dead zone.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    pump();
    EXPECT_TRUE(k.Down(Key::Submit));
    EXPECT_TRUE(k.Held(Key::Right));
    // The axis is still at 30000 here and the test never centres it, so Right must be let go
    // because the gamepad went away.
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_FALSE(k.Held(Key::Right)) << "unplugged: the stick lets go";
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
