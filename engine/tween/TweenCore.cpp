#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

double TweenCore::Span() const {
    const double d = LoopDuration();
    if (d <= 0) return delay;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + d * std::max(loops, 1);
}

float TweenCore::Eased(float t) const {
    if (curve && !curve->empty()) return curve->EvaluateNormalised(t);
    return EaseEvaluate(ease, t);
}

TweenStatus TweenCore::Goto(double t) {
    position = t;
    if (t < delay - TIME_EPSILON) return TweenStatus::Running;
    if (!started) {
        if (TargetGone()) return TweenStatus::TargetGone;
        started = true;
        Begin();
    }
    // Within the slack of its start a tween shows exactly its start value, so a step that
    // begins in the frame its predecessor ends leaves that end value untouched.
    double e = t - delay;
    if (e < TIME_EPSILON) e = 0;
    const double d = LoopDuration();
    if (d <= 0) {
        // No length: the end at once, whatever the loops.
        const TweenStatus s = ApplyLoop(loops > 0 ? loops - 1 : 0, 0);
        return s == TweenStatus::TargetGone ? s : TweenStatus::Finished;
    }
    const int count = std::max(loops, 1);
    if (loops >= 0 && e >= d * count - TIME_EPSILON) {
        const TweenStatus s = ApplyLoop(count - 1, d);
        return s == TweenStatus::TargetGone ? s : TweenStatus::Finished;
    }
    double k = std::floor(e / d);
    double in = e - k * d;
    if (d - in < TIME_EPSILON) {
        k += 1;
        in = 0;
    }
    const int loop = k > double(std::numeric_limits<int>::max() / 2) ? std::numeric_limits<int>::max() / 2 : int(k);
    return ApplyLoop(loop, in);
}

TweenStatus TweenCore::GotoEnd() {
    const double d = LoopDuration();
    if (loops >= 0 || d <= 0) return Goto(std::max(position, Span()));
    // Looping for ever: finish the loop under way.
    const double e = std::max(0.0, position - delay);
    const int saved = loops;
    loops = AddSaturated(ToIntClamped(std::floor(e / d)), 1);
    const TweenStatus s = Goto(Span());
    loops = saved;
    return s;
}

void TweenCore::Rewind() {
    stepDone = false;
    position = 0;
    if (started) ApplyLoop(0, 0);
}

} // namespace engine::detail
