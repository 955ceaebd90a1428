#pragma once
// A lock for holds that are short and almost never contended, such as a singleton's read:
// taking it when free is one atomic exchange and giving it back one store, where a mutex
// costs two atomic operations and calls into the C library. A thread that finds it held
// yields until it is given back, so a long hold (a singleton's constructor) costs the waiter
// its turns, not a busy core.
//
//   static KWGameUtil::SpinLock lock; // beside what it guards
//   std::lock_guard guard(lock);
//   ++shared;

#include <atomic>
#include <thread>

namespace KWGameUtil {

class SpinLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    bool try_lock() noexcept { return !held_.exchange(true, std::memory_order_acquire); }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

} // namespace KWGameUtil
