#pragma once
// Short vibrations: the one interface the game calls, an engine module
// (engine.GetModule<Haptics>()), with the platform's device behind it: the gamepads' rumble
// on the desktop (GamepadRumble.h), the page's navigator.vibrate in a browser
// (BrowserVibration.h), none in headless runs. A device that has no way to vibrate (no
// gamepad, a browser without the call) does nothing. Every vibration asked for is noted, so
// headless tests read what a device would have been asked to do.
//
//   engine.GetModule<Haptics>().SetDevice(PlatformHapticsDevice()); // a window run
//   Haptics::Current()->Vibrate({.milliseconds = 30, .strength = 0.5f});

#include <memory>
#include <vector>

namespace engine {

class Engine;

/// One vibration: its length, and how strong (0 the lightest the device gives, 1 its strongest).
struct Vibration {
    int milliseconds = 0;
    float strength = 0;
    bool operator==(const Vibration&) const = default;
};

/// What a platform vibrates with. Main thread only.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// Starts a vibration (checked: length above 0, strength in 0..1), replacing one still running.
    virtual void Vibrate(Vibration v) = 0;
};

class Haptics {
public:
    /// Vibrations noted at most before the oldest go.
    static constexpr size_t MAX_NOTED = 256;
    /// A vibration is cut to this many milliseconds: the events the game marks are short.
    static constexpr int MAX_MILLISECONDS = 1000;

    explicit Haptics(Engine&) {}
    /// The running engine's module, or nullptr when no engine runs.
    static Haptics* Current();

    /// The platform's device; none (the default) vibrates nothing.
    void SetDevice(std::unique_ptr<HapticsDevice> device) { device_ = std::move(device); }
    /// Notes the vibration and starts it on the device; one of no length is nothing, the
    /// strength is kept in 0..1 and the length at most MAX_MILLISECONDS.
    void Vibrate(Vibration v);
    /// The vibrations asked for since the last call, oldest first.
    std::vector<Vibration> TakeNoted();

private:
    std::unique_ptr<HapticsDevice> device_;
    std::vector<Vibration> noted_;
};

/// The device of the platform this build runs on: the page's vibration in a browser build,
/// the gamepads' rumble elsewhere.
std::unique_ptr<HapticsDevice> PlatformHapticsDevice();

} // namespace engine
