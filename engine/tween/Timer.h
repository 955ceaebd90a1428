#pragma once
// A cancellable delay owned by a component: calls back once after some seconds of real
// (unscaled) time, or of game time when asked. It is dropped, without calling back, when
// its owner is destroyed (or is being destroyed this frame). A delay of 0 or less calls
// back in the next frame, never inside Start.
//
//   mTimer = Timer::Start(*this, step.delay, [this] { BuildStep(); });
//   mTimer.Cancel();

#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

class Component;

class Timer {
public:
    Timer() = default;

    static Timer Start(Component& owner, float seconds, std::function<void()> fn, bool realTime = true);

    /// Drops the pending call; nothing if it ran or was cancelled already.
    void Cancel() { tween_.Kill(false); }
    /// Waiting to call back.
    bool IsPending() const { return tween_.IsActive(); }
    explicit operator bool() const { return IsPending(); }

private:
    explicit Timer(Tween t) : tween_(std::move(t)) {}
    Tween tween_;
};

} // namespace engine
