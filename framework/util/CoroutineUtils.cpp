/*
 * Each routine waits, then calls back, and an empty callback is skipped. Parameters are taken by
 * value because the routine outlives the call that builds it.
 */
#include "framework/util/CoroutineUtils.h"

namespace KWGameUtil {
using engine::Routine;

Routine CoroutineUtils::DelayAction(float time, Callback callback2) {
    if (time > 0) co_await engine::WaitSeconds(time);
    if (callback2) callback2();
}

Routine CoroutineUtils::DelayActionRealtime(float time, Callback callback2) {
    if (time > 0) co_await engine::WaitRealSeconds(time);
    if (callback2) callback2();
}

Routine CoroutineUtils::DelayFrameAction(int frame, Callback callback2) {
    while (frame > 0) {
        --frame;
        co_await engine::NextFrame();
    }
    if (callback2) callback2();
}

namespace {
// With time 3 and interval 2, calls come at about 0, 2 and 4 seconds with executeOnStart, and at
// 2, 4 and 6 without. An empty callback ends the routine at once, even for an endless count.
Routine Loop(int time, float interval, CoroutineUtils::Callback callback2, bool executeOnStart, bool realtime) {
    if (!callback2) co_return;
    if (executeOnStart) {
        --time;
        callback2();
    }
    while (time != 0) {
        if (realtime)
            co_await engine::WaitRealSeconds(interval);
        else
            co_await engine::WaitSeconds(interval);
        --time;
        callback2();
    }
}
} // namespace

Routine CoroutineUtils::LoopAction(int time, float interval, Callback callback2, bool executeOnStart) {
    return Loop(time, interval, std::move(callback2), executeOnStart, false);
}

Routine CoroutineUtils::LoopActionRealTime(int time, float interval, Callback callback2, bool executeOnStart) {
    return Loop(time, interval, std::move(callback2), executeOnStart, true);
}

} // namespace KWGameUtil
