#pragma once
// The timeline of a sequence: steps (tweens or sequences) placed at times. A step starts
// (reads its start value) when the sequence's time reaches its place plus its own delay,
// and its completion callback runs when the sequence passes its end, in every loop.
// Loops always restart: at each new loop the steps go back to their first start values,
// last step first. The sequence's own delay comes once, before the first loop; its easing
// is unused (its time runs linearly).
//
// A sequence whose step finds its target destroyed stops as a whole (no callbacks).

#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace engine::detail {

class SequenceCore final : public TweenCore {
public:
    struct Step {
        double at = 0;
        std::shared_ptr<TweenCore> tween; // null for an interval
    };

    bool IsSequence() const override { return true; }
    double LoopDuration() const override { return length_; }
    void MarkKilled() override;
    void Rewind() override;

    /// Places a step; false (and nothing changes) when the sequence has started.
    bool Insert(double at, std::shared_ptr<TweenCore> step);
    /// Lengthens the timeline by seconds of nothing.
    void AppendInterval(double seconds);
    double length() const { return length_; }
    const std::vector<Step>& steps() const { return steps_; }

protected:
    TweenStatus ApplyLoop(int loop, double time) override;

private:
    TweenStatus Advance(double time);
    void RewindSteps();

    std::vector<Step> steps_; // sorted by `at`, insertion order among equals
    double length_ = 0;
    int loop_ = 0;
};

} // namespace engine::detail
