// Vibrations through the platform layer: the module checks and notes what is asked and hands
// it to the platform's device; the desktop's device rumbles the gamepads that are open.
#include "engine/platform/Haptics.h"
#include "engine/platform/GamepadRumble.h"
#include "support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {
struct FakeDevice : HapticsDevice {
    // Belongs to the test, since the device itself is handed over to the module. The vector has to
    // be alive whenever a vibration is asked for.
    std::vector<Vibration>* got;
    explicit FakeDevice(std::vector<Vibration>* out) : got(out) {}
    void Vibrate(Vibration v) override { got->push_back(v); }
};
} // namespace

TEST(Haptics, VibrationsAreCheckedNotedAndHandedToTheDevice) {
    Harness h;
    Haptics* haptics = Haptics::Current();
    ASSERT_EQ(haptics, &h.engine().GetModule<Haptics>());
    haptics->Vibrate({20, 0.5f}); // before any device: noted, felt nowhere
    std::vector<Vibration> got;
    haptics->SetDevice(std::make_unique<FakeDevice>(&got));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The four in the middle have no length or no usable strength and must be dropped. NaN needs
    // its own case because every ordered comparison with it is false, so a plain "not above zero"
    // test would let it through. The last is too long and too strong, and is cut to the limits
    // rather than dropped.
    for (Vibration v : std::vector<Vibration>{{30, 0.25f}, {0, 1}, {-5, 1}, {30, 0}, {30, nan}, {5000, 7}})
        haptics->Vibrate(v);
    const std::vector<Vibration> expected{{30, 0.25f}, {Haptics::MAX_MILLISECONDS, 1}};
    EXPECT_EQ(got, expected);
    std::vector<Vibration> noted{{20, 0.5f}};
    noted.insert(noted.end(), expected.begin(), expected.end());
    // The notes hold the values after checking, in the order asked, including the one made before
    // there was a device. Taking them empties the list.
    EXPECT_EQ(haptics->TakeNoted(), noted);
    EXPECT_TRUE(haptics->TakeNoted().empty());
    // Each length serves as a serial number: with ten more than fit, 1 to 10 are pushed out and 11
    // becomes the oldest kept.
    for (size_t i = 0; i < Haptics::MAX_NOTED + 10; ++i) haptics->Vibrate({int(i) + 1, 1});
    const auto kept = haptics->TakeNoted();
    ASSERT_EQ(kept.size(), Haptics::MAX_NOTED);
    EXPECT_EQ(kept.front().milliseconds, 11) << "the oldest went";
}

namespace {
struct Rumbled {
    int calls = 0;
    Uint16 low = 0, high = 0;
};
// SDL calls this in place of a motor, with the low-frequency one first. Returning 0 reports
// success.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* r = static_cast<Rumbled*>(userdata);
    ++r->calls;
    r->low = low;
    r->high = high;
    return 0;
}
} // namespace

TEST(Haptics, AnOpenGamepadRumblesItsSmallMotorFirstAndBothForAStrongVibration) {
    GamepadRumble rumble;
    rumble.Vibrate({40, 1}); // SDL's gamepads not started: nothing, and no harm
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    rumble.Vibrate({40, 1}); // started, no gamepad: nothing
    Rumbled got;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // SDL passes this pointer back to RecordRumble, so the record must outlive the attached
    // gamepad.
    desc.userdata = &got;
    desc.Rumble = RecordRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no virtual gamepads: " << SDL_GetError();
    }
    rumble.Vibrate({40, 1});
    EXPECT_EQ(got.calls, 0) << "a gamepad nobody opened is left alone";
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    ASSERT_TRUE(pad) << SDL_GetError();
    // The high motor follows the strength: 0.3 * 65535 = 19660.5, rounded to 19661. The low one
    // matches its square, 0.09 * 65535 = 5898, so it is faint for weak vibrations and catches up
    // at 1. The fields here run high then low, the reverse of SDL's callback.
    struct Case {
        float strength;
        Uint16 high, low;
    } cases[] = {{0.3f, 19661, 5898}, {1, 65535, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        rumble.Vibrate({40, c.strength});
        EXPECT_EQ(got.high, c.high);
        EXPECT_EQ(got.low, c.low);
    }
    // One call for each case, so none of the earlier attempts arrived late and no vibration was
    // sent twice.
    EXPECT_EQ(got.calls, 2);
    SDL_GameControllerClose(pad);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
