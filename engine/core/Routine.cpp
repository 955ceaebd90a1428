/*
 * Runs coroutines in steps: Start takes the coroutine handle out of the Routine and runs the first
 * step, Step then either releases the frame or calls Arm to record the wait, and Tick steps those
 * whose wait is over. A null handle in the shared state means the frame is gone. RoutineHandle
 * holds the state weakly, so it does not keep a routine alive.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        Log::Exception("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->stopped && !s->done;
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock(); s && Engine::Current()) Engine::Current()->routines().Stop(*s);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_) Release(*s);
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine) return {};
    auto s = std::make_shared<RoutineState>();
    s->handle = routine.Release();
    s->host = &host;
    s->hostRef = Ref<Component>(&host);
    routines_.push_back(s);
    ++host.routineCount_;
    Step(*s);
    return RoutineHandle(s);
}

// Turns the wait left in the promise into a due time: 0.5 game seconds asked for at time 2 gives
// 2.5. The promise's wait is then reset, so a later suspension that sets none is treated like
// NextFrame.
void RoutineScheduler::Arm(RoutineState& s) {
    auto& p = s.handle.promise();
    s.startFrame = engine_.frameCount();
    s.wait = p.wait;
    if ((p.wait == WaitKind::GameSeconds || p.wait == WaitKind::RealSeconds) && p.seconds <= 0)
        s.wait = WaitKind::NextFrame;
    if (s.wait == WaitKind::GameSeconds) s.due = engine_.gameTime() + p.seconds;
    if (s.wait == WaitKind::RealSeconds) s.due = engine_.unscaledTime() + p.seconds;
    p.wait = WaitKind::None;
}

void RoutineScheduler::Step(RoutineState& s) {
    // While this is set, Stop just marks the routine, because a coroutine frame must not be
    // destroyed while it executes; the release follows below.
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.handle.done()) {
        s.done = true;
        Release(s);
    } else if (s.stopped) {
        Release(s);
    } else {
        Arm(s);
    }
}

void RoutineScheduler::Release(RoutineState& s) {
    if (s.handle) {
        auto h = s.handle;
        // Cleared before destroy, so destructors run by it that stop this routine again find
        // nothing left to release.
        s.handle = {};
        if (Component* host = s.hostRef.Get()) --host->routineCount_;
        h.destroy();
    }
}

void RoutineScheduler::Stop(RoutineState& s) {
    s.stopped = true;
    if (!s.running) Release(s);
}

void RoutineScheduler::StopAllOf(const Component* host) {
    if (!host || host->routineCount_ == 0) return;
    for (auto& s : routines_)
        if (s->host == host && s->handle) Stop(*s);
}

void RoutineScheduler::Tick() {
    // Waits are compared with a small tolerance so that a wait of k frames' worth of time
    // resumes after exactly k frames despite float rounding of the requested seconds.
    constexpr double kEpsilon = 1e-5;
    const long long frame = engine_.frameCount();
    // Routines started during this pass are appended beyond n and have had their first step, so
    // they wait for a later frame. Indexing stays valid if the vector grows.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = routines_[i]; // keep alive across the step
        if (!s->handle) continue;
        Component* host = s->hostRef.Get();
        if (!host) {
            Stop(*s);
            continue;
        }
        // Destroyed this frame: it never resumes; the end of the frame releases it.
        if (host->IsDestroyQueued() || frame <= s->startFrame) continue;
        bool ready = false;
        switch (s->wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::GameSeconds:
            ready = engine_.gameTime() + kEpsilon >= s->due;
            break;
        case WaitKind::RealSeconds:
            ready = engine_.unscaledTime() + kEpsilon >= s->due;
            break;
        }
        if (ready) Step(*s);
    }
    // Entries are removed here, after the loop, so no index shifts while steps run.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return !s->handle; });
}

} // namespace engine
