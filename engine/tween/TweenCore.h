#pragma once
// The shared state of every tween and sequence, owned by the TweenManager (or, for a
// step, by its sequence). Callers never hold these: they hold Tween / Sequence handles.
//
// Time model: `position` is the time since the tween began, its start delay included.
// Goto(t) moves there: before the delay nothing happens; the first time the delay is over
// the tween starts (reads its start value); after that the loop index and the time in the
// loop are derived from t, so one call may cross several loops.

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// How a looping tween starts its next loop: from its start value again, back from the end
/// value (there and back), or from where the last loop ended (adding its change each time).
enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

enum class TweenStatus { Running, Finished, TargetGone };

/// Slack for comparing accumulated frame times with durations, so a 0.1 s tween at 60 frames
/// a second ends on the sixth frame whatever the rounding of the frame deltas.
inline constexpr double TIME_EPSILON = 1e-5;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0;
    float delay = 0;
    /// Number of loops; -1 loops for ever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DEFAULT_EASE;
    std::shared_ptr<const AnimationCurve> curve;
    bool unscaled = false;
    bool snapping = false;
    std::string id;
    std::function<void()> onComplete;

    // State.
    bool playing = true;
    bool killed = false;
    bool started = false;
    /// Owned by a sequence: the sequence drives it.
    bool nested = false;
    /// Nested: its end was reached in the parent's current loop.
    bool stepDone = false;
    long long createdFrame = 0;
    double position = 0;

    /// The object the tween animates (or was given with SetTarget); may be null.
    const Object* target() const { return target_; }
    void SetTarget(const Object* t) {
        target_ = t;
        targetLife_ = t ? t->Life() : nullptr;
    }
    /// The target was set and has been destroyed since (from the Destroy call on: a tween of
    /// something destroyed this frame neither advances nor completes).
    bool TargetGone() const { return targetLife_ && (!targetLife_->alive || targetLife_->destroyQueued); }

    virtual bool IsSequence() const { return false; }
    /// Length of one loop in seconds.
    virtual double LoopDuration() const { return duration; }
    /// Delay plus all loops; infinite when looping for ever.
    double Span() const;

    TweenStatus Goto(double t);
    /// Jumps to the end (of the current loop when looping for ever) and reports Finished,
    /// or TargetGone when the target went meanwhile.
    TweenStatus GotoEnd();
    /// Back to the start value, kept from the first start (restart loops of a sequence).
    virtual void Rewind();
    /// Marks this (and, for a sequence, every step) killed.
    virtual void MarkKilled() { killed = true; }

protected:
    /// Reads the start value.
    virtual void Begin() {}
    /// Shows loop `loop` at time `time` within it (0..LoopDuration()).
    virtual TweenStatus ApplyLoop(int loop, double time) = 0;
    /// Progress for normalised time t by the easing or the curve.
    float Eased(float t) const;

private:
    const Object* target_ = nullptr;
    std::shared_ptr<LifeToken> targetLife_;
};

} // namespace detail
} // namespace engine
