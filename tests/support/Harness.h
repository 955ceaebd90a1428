#pragma once
// Headless engine for tests: manual clock, fixed frame delta of 1/60 s, scripted pointer.
// Positions are framebuffer pixels with the origin at the bottom-left, as Input reports them.
// Each frame advances the manual clock by the frame delta; a test may also set or advance
// it between frames to move real time (Time::RealtimeSinceStartup) on its own.
// The screen reports what a headless run's platform does (engine/platform/DeviceScreen.h).

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"

#include <functional>
#include <memory>

namespace facefall::test {

struct HarnessOptions {
    uint64_t seed = 1;
    int width = 1080;
    int height = 1920;
    /// Seconds every frame advances the clock by; 0: frames last as long as the test
    /// advances clock() between them.
    double frameDelta = 1.0 / 60.0;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    /// The engine's wall clock: real time since start-up is its reading.
    engine::ManualClock& clock() { return *clock_; }

    /// Runs n frames.
    void Step(int frames = 1);
    /// Runs frames until `seconds` more of game time have passed (at least one frame); frames
    /// while game time is held count their real time.
    void RunFor(double seconds);
    /// Runs frames until game time reaches `time`.
    void RunUntil(double time);
    /// Runs frames until pred() holds or maxFrames ran; returns whether it held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 100000);
    double time() const { return engine_->gameTime(); }
    long long frame() const { return engine_->frameCount(); }

    // Scripted pointer (id 0). Each takes effect in the next frame.
    void Down(float x, float y, int id = 0);
    void Move(float x, float y, int id = 0);
    void Up(float x, float y, int id = 0);
    /// Down, one frame, up, one frame.
    void Tap(float x, float y, int id = 0);
    /// A key of a keyboard or gamepad goes down or up; takes effect in the next frame.
    void Key(engine::Key key, bool down);

private:
    engine::ManualClock* clock_ = nullptr; // owned by the engine
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace facefall::test
