#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine::detail {

void SequenceCore::MarkKilled() {
    killed = true;
    for (Step& s : steps_)
        if (s.tween) s.tween->MarkKilled();
}

bool SequenceCore::Insert(double at, std::shared_ptr<TweenCore> step) {
    if (started) return false;
    at = std::max(0.0, at);
    const double span = step->Span();
    length_ = std::max(length_, at + span);
    auto pos = std::upper_bound(steps_.begin(), steps_.end(), at, [](double t, const Step& s) { return t < s.at; });
    steps_.insert(pos, Step{at, std::move(step)});
    return true;
}

void SequenceCore::AppendInterval(double seconds) {
    if (!started && seconds > 0) length_ += seconds;
}

void SequenceCore::RewindSteps() {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
        if (it->tween) it->tween->Rewind();
}

void SequenceCore::Rewind() {
    stepDone = false;
    position = 0;
    loop_ = 0;
    RewindSteps();
}

TweenStatus SequenceCore::Advance(double time) {
    for (Step& s : steps_) {
        TweenCore* t = s.tween.get();
        if (!t || t->stepDone || time < s.at) continue;
        const TweenStatus st = t->Goto(time - s.at);
        if (st == TweenStatus::TargetGone) return st;
        if (st == TweenStatus::Finished) {
            t->stepDone = true;
            if (t->onComplete) {
                auto cb = t->onComplete; // the callback may kill this sequence
                cb();
            }
            if (killed) return TweenStatus::Running;
        }
    }
    return TweenStatus::Running;
}

TweenStatus SequenceCore::ApplyLoop(int loop, double time) {
    if (TargetGone()) return TweenStatus::TargetGone;
    // Finish the loops passed since the last call, then play into the current one.
    // A very short timeline may pass many loops in one frame: play at most a few in full.
    constexpr int kMaxLoopsPerCall = 64;
    if (loop - loop_ > kMaxLoopsPerCall) loop_ = loop - kMaxLoopsPerCall;
    while (loop_ < loop) {
        if (Advance(length_) == TweenStatus::TargetGone) return TweenStatus::TargetGone;
        if (killed) return TweenStatus::Running;
        ++loop_;
        RewindSteps();
    }
    return Advance(time);
}

} // namespace engine::detail
