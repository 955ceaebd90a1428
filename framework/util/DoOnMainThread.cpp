/*
 * Drains both queues on each Update, immediate work first. TryDequeue releases its lock before the
 * callback runs, so a callback may post more work without deadlock.
 */
#include "framework/util/DoOnMainThread.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

#include <exception>

namespace KWGameUtil {

FACEFALL_COMPONENT(DoOnMainThread) {}

void DoOnMainThread::Update() {
    while (auto callback = ExecuteOnMainThread.TryDequeue()) {
        if (!*callback) continue;
        try {
            (*callback)();
        } catch (const std::exception& e) {
            // The rest stays queued for the next frame.
            engine::Log::Exception(std::string("main-thread callback failed: ") + e.what(), this);
            // Leaves the delayed queue undrained for this frame as well.
            return;
        } catch (...) {
            engine::Log::Exception("main-thread callback failed", this);
            return;
        }
    }
    while (auto delayed = DelayedOnMainThread.TryDequeue()) {
        if (!delayed->action()) continue;
        // The delay counts from this drain, not from the moment of posting.
        StartRoutine(DelayedInvoke(delayed->action(), delayed->delay()));
    }
}

engine::Routine DoOnMainThread::DelayedInvoke(std::function<void()> action, float delay) {
    co_await engine::WaitSeconds(delay); // 0 or less resumes next frame
    action();
}

} // namespace KWGameUtil
