#pragma once
// Runs the routines of one engine (see Routine.h for the rules).

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;
class Component;

struct RoutineState {
    Routine::Handle handle;
    Component* host = nullptr;
    Ref<Component> hostRef;
    long long startFrame = 0;
    double due = 0;
    WaitKind wait = WaitKind::None;
    bool running = false; // a step is executing
    bool stopped = false;
    bool done = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& host, Routine routine);
    /// Resumes every routine whose wait is over; called once a frame.
    void Tick();
    void StopAllOf(const Component* host);
    void Stop(RoutineState& s);
    size_t Count() const { return routines_.size(); }

private:
    void Step(RoutineState& s);
    void Release(RoutineState& s);
    void Arm(RoutineState& s);

    Engine& engine_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

} // namespace engine
