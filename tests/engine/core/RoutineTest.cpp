/*
 * Checks when routines resume, on which clock they wait and what stops them. A routine runs up to
 * its first wait inside StartRoutine; the engine then resumes it during later frames for as long
 * as its host is active. The tests count resumptions or record frame numbers, and step the engine
 * by hand to reach them.
 */
#include "engine/core/Engine.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {
struct Host : Component {};

// Notes the frame on entry to each step and once more at the end, so steps + 1 entries mean that
// it finished.
Routine Record(std::vector<long long>& frames, int steps, double wait) {
    for (int i = 0; i < steps; ++i) {
        frames.push_back(Time::FrameCount());
        co_await WaitSeconds(wait);
    }
    frames.push_back(Time::FrameCount());
}
} // namespace

TEST(Routine, FirstStepRunsInsideTheStartCall) {
    Harness h;
    Host* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<long long> frames;
    host->StartRoutine(Record(frames, 1, 0.1));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], 0);
}

TEST(Routine, WaitsResumeInTheFirstFrameAtOrAfterTheirTime) {
    struct Case {
        double wait;
        long long resumeFrame; // started before frame 1
    };
    // At 60 frames a second a 0.02 s wait is 1.2 frames and ends in frame 2, and 0.51 s is 30.6
    // frames and ends in frame 31. Zero and negative waits still give up the rest of the call
    // until frame 1.
    for (Case c : {Case{0, 1}, Case{-1, 1}, Case{1.0 / 60, 1}, Case{0.02, 2}, Case{0.5, 30}, Case{0.51, 31}}) {
        Harness h;
        Host* host = GameObject::Create("h")->AddComponent<Host>();
        std::vector<long long> frames;
        host->StartRoutine(Record(frames, 1, c.wait));
        h.Step(40);
        ASSERT_EQ(frames.size(), 2u) << c.wait;
        EXPECT_EQ(frames[1], c.resumeFrame) << "wait " << c.wait;
    }
}

TEST(Routine, RealTimeWaitsIgnoreTheTimeScale) {
    Harness h;
    h.engine().SetTimeScale(0);
    Host* host = GameObject::Create("h")->AddComponent<Host>();
    int calls = 0;
    auto r = [](int& n) -> Routine {
        co_await WaitRealSeconds(0.5);
        ++n;
    };
    host->StartRoutine(r(calls));
    // 29 frames are 0.483 s of real time, just short of the wait; the 30th completes it.
    h.Step(29);
    EXPECT_EQ(calls, 0);
    h.Step(1);
    EXPECT_EQ(calls, 1);
}

TEST(Routine, StopsWithItsHostAndThroughItsHandle) {
    // The counter is a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object.
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    Harness h;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    int na = 0, nb = 0, nc = 0;
    a->AddComponent<Host>()->StartRoutine(counter(na));
    b->AddComponent<Host>()->StartRoutine(counter(nb));
    RoutineHandle hc = c->AddComponent<Host>()->StartRoutine(counter(nc));
    h.Step(2);
    // One run inside StartRoutine and one in each of the two frames.
    EXPECT_EQ(na, 3);
    Destroy(a);
    b->SetActive(false);
    EXPECT_TRUE(hc.IsRunning());
    hc.Stop();
    EXPECT_FALSE(hc.IsRunning());
    h.Step(3);
    EXPECT_EQ(na, 3) << "a destroyed object's routines never resume";
    EXPECT_EQ(nb, 3) << "deactivation stops at once";
    EXPECT_EQ(nc, 3);
    b->SetActive(true);
    h.Step();
    EXPECT_EQ(nb, 3) << "stopped routines do not come back";
    // Stopped routines are also removed from the engine, whichever way they were stopped.
    EXPECT_EQ(h.engine().routines().Count(), 0u);
}

TEST(Routine, RefusedOnAnInactiveHost) {
    Harness h;
    GameObject* a = GameObject::Create("a");
    Host* host = a->AddComponent<Host>();
    a->SetActive(false);
    int n = 0;
    auto r = [](int& x) -> Routine {
        ++x;
        co_return;
    };
    RoutineHandle handle = host->StartRoutine(r(n));
    // Not even the first step runs, unlike on an active host.
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, AHostDestroyedFromInsideItsOwnRoutineIsSafe) {
    Harness h;
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ra(a);
    auto r = [](GameObject* self) -> Routine {
        co_await NextFrame();
        Destroy(self);
        // Destroy alone leaves the object in place until the frame ends, so self is still valid
        // here.
        self->SetActive(false); // stops this very routine while it runs
        co_await NextFrame();
        ADD_FAILURE() << "must not resume";
    };
    a->AddComponent<Host>()->StartRoutine(r(a));
    h.Step(3);
    EXPECT_FALSE(ra);
}
