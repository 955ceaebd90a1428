#pragma once
// Hands work from any thread to the main thread. Post into the two process-wide queues;
// every active DoOnMainThread component drains them each frame: immediate work runs in
// that frame (work posted while draining runs in the same pass), delayed work starts a
// routine on the component that runs it after its delay in game time.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace KWGameUtil {

/// A FIFO guarded by its own lock; each insert and each check-and-remove takes it once.
template <class T>
class LockedQueue {
public:
    void Enqueue(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    std::optional<T> TryDequeue() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    std::mutex mutex_;
    std::deque<T> items_;
};

class DoOnMainThread : public engine::Component {
public:
    class DelayedAction {
    public:
        DelayedAction(std::function<void()> act, float dey) : _action(std::move(act)), _delay(dey) {}
        const std::function<void()>& action() const { return _action; }
        /// Seconds of game time.
        float delay() const { return _delay; }

    private:
        std::function<void()> _action;
        float _delay;
    };

    static inline LockedQueue<std::function<void()>> ExecuteOnMainThread;
    static inline LockedQueue<DelayedAction> DelayedOnMainThread;

    void Update() override;

private:
    static engine::Routine DelayedInvoke(std::function<void()> action, float delay);
};

} // namespace KWGameUtil
