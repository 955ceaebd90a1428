/*
 * Checks when a timer's callback fires and what drops it, by stepping a harness and looking at the
 * recorded frame number or a flag. The harness is built first in each test because it holds the
 * engine the objects and timers live in. Each timer is tied to an owner component, so it can end
 * through its handle or through the owner's destruction.
 */
#include "engine/tween/Timer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

namespace {
struct Owner : Component {};
} // namespace

TEST(Timer, FiresAfterRealSecondsWhateverTheTimeScale) {
    Harness h;
    h.engine().SetTimeScale(0);
    Owner* owner = GameObject::Create("o")->AddComponent<Owner>();
    long long firedAt = -1;
    // At 60 frames a second 0.5 s is 30 frames; the 40 steps overshoot it.
    Timer timer = Timer::Start(*owner, 0.5f, [&] { firedAt = h.frame(); });
    EXPECT_TRUE(timer.IsPending());
    h.Step(40);
    EXPECT_EQ(firedAt, 30);
    EXPECT_FALSE(timer);
}

TEST(Timer, ZeroDelayFiresInTheNextFrameNotInsideStart) {
    Harness h;
    Owner* owner = GameObject::Create("o")->AddComponent<Owner>();
    long long firedAt = -1;
    h.Step(2);
    Timer::Start(*owner, 0, [&] { firedAt = h.frame(); });
    EXPECT_EQ(firedAt, -1);
    h.Step();
    EXPECT_EQ(firedAt, 3);
}

TEST(Timer, CancelAndOwnerDestructionDropTheCall) {
    struct Case {
        const char* what;
        int destroyAfter; // frames; -1 cancels instead
        bool sameFrame;   // destroy queued during the frame the timer is due
    };
    for (Case c : {Case{"cancel", -1, false}, Case{"owner destroyed", 3, false},
                   Case{"object destroyed in the due frame", 0, true}}) {
        Harness h;
        GameObject* o = GameObject::Create("o");
        Owner* owner = o->AddComponent<Owner>();
        bool fired = false;
        // Due in the sixth frame: destroying the owner after 3 frames is early, and 5 steps stop
        // one frame short.
        Timer timer = Timer::Start(*owner, 0.1f, [&] { fired = true; });
        if (c.destroyAfter < 0) {
            timer.Cancel();
        } else if (c.sameFrame) {
            h.Step(5);
            // Destroy from a component update in the frame the timer falls due.
            struct Killer : Component {
                GameObject* victim = nullptr;
                void Update() override {
                    if (victim) Destroy(victim);
                    // Cleared so that later updates do not destroy the object again.
                    victim = nullptr;
                }
            };
            GameObject::Create("k")->AddComponent<Killer>()->victim = o;
        } else {
            h.Step(c.destroyAfter);
            Destroy(owner);
        }
        h.Step(20);
        EXPECT_FALSE(fired) << c.what;
        EXPECT_FALSE(timer.IsPending()) << c.what;
    }
}
