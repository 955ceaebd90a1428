#pragma once
// Game time and real time of the running engine. Real time is seconds since start from
// the engine's clock and follows it however long a frame takes; game time advances by the
// frame's real seconds capped at MAX_DELTA, then scaled. Headless runs advance both by
// exactly their fixed frame delta.

#include <memory>

namespace engine {

/// Source of real seconds. The default reads the steady clock; headless runs and tests
/// use a manual clock so every run is identical.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
};

class SystemClock final : public Clock {
public:
    double Now() override;
};

class ManualClock final : public Clock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

class Time {
public:
    /// Game seconds of this frame (capped at MAX_DELTA, scaled).
    static float DeltaTime();
    /// Real seconds of this frame (neither capped nor scaled).
    static float UnscaledDeltaTime();
    /// Game seconds since start, at the beginning of this frame.
    static double GameTime();
    /// Real seconds since start, at the beginning of this frame.
    static double UnscaledTime();
    /// Real seconds since the engine started, read now from its clock: the wall clock in a
    /// windowed run, the manual clock of headless runs and tests (which moves by the frame
    /// delta each frame and by whatever a test sets). Neither capped nor scaled.
    static double RealtimeSinceStartup();
    static long long FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static constexpr float FIXED_DELTA = 0.02f;
    static constexpr float MAX_DELTA = 1.f / 3.f;
};

} // namespace engine
