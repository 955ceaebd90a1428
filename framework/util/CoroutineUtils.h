#pragma once
// Delayed and repeated actions as routines. Each operation only builds the routine; start
// it on a host component (`host.StartRoutine(CoroutineUtils::DelayAction(0.5f, cb))`),
// whose object it lives and dies with. The first step runs inside the start call.

#include "engine/core/Routine.h"

#include <functional>

namespace KWGameUtil {

class CoroutineUtils {
public:
    using Callback = std::function<void()>;

    /// Calls callback2 once after `time` seconds of game time; at once (inside the start
    /// call) when time is 0 or less.
    static engine::Routine DelayAction(float time, Callback callback2);
    /// As DelayAction, in real time.
    static engine::Routine DelayActionRealtime(float time, Callback callback2);
    /// Calls callback2 in the step `frame` frames after the start; inside the start call
    /// when frame is 0 or less.
    static engine::Routine DelayFrameAction(int frame, Callback callback2);
    /// `time` calls, `interval` seconds of game time apart; the first at once when
    /// executeOnStart, else after one interval. The count is lowered before each call and
    /// the routine ends when it reaches exactly 0, so a count that starts at 0 with
    /// executeOnStart (or any negative count) repeats until the host stops it.
    static engine::Routine LoopAction(int time, float interval, Callback callback2, bool executeOnStart);
    /// As LoopAction, with real-time intervals.
    static engine::Routine LoopActionRealTime(int time, float interval, Callback callback2, bool executeOnStart);
};

} // namespace KWGameUtil
