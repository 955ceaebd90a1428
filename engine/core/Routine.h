#pragma once
// Routines: C++20 coroutines run by the frame loop on the main thread, each hosted by a
// component.
//
//   Routine Blink(Image* img) { for (;;) { Flip(img); co_await WaitSeconds(0.5f); } }
//   RoutineHandle h = component->StartRoutine(Blink(img));
//
// The first step runs inside StartRoutine. A wait resumes in the routines phase of the
// first later frame at or after its time has passed (game or real time); a wait of 0 or
// less, and NextFrame(), resume in the next frame. A routine stops when its host is
// destroyed or its object deactivated, or through its handle; a stopped routine's frame
// (and everything it captured) is released at once, or right after its current step.
// An exception escaping a routine is logged and ends that routine only.

#include <coroutine>
#include <memory>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds };

struct RoutineState;

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Seconds of game (scaled) time.
inline detail::WaitAwaiter WaitSeconds(double s) { return {WaitKind::GameSeconds, s}; }
/// Seconds of real (unscaled wall-clock) time.
inline detail::WaitAwaiter WaitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
/// Resume in the next frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }

/// Caller's view of a started routine. Copyable; empty when the start was refused.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    void Stop();

private:
    std::weak_ptr<RoutineState> state_;
};

} // namespace engine
