/*
 * Plays tween sequences on the harness's clock and checks where their targets stand, in which
 * order callbacks run and when a handle goes dead. Appended steps follow one another, inserted
 * ones start at a given time, and the sequence alone drives them. h.Step counts frames of 1/60 s,
 * so the expected values follow from frame counts: 6 frames are 0.1 s. A Sequence handle turns
 * false once its sequence has finished, been killed or lost a target.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {

// Members are built in the order they stand: the harness exists before the object is created, and
// obj must come before t, whose initialiser reads it.
struct SequenceFixture : ::testing::Test {
    Harness h;
    GameObject* obj = GameObject::Create("piece");
    Transform& t = obj->transform();
};

} // namespace

TEST_F(SequenceFixture, ThreeScaleStepsReachEachEndOnTheirFrame) {
    const Vec3 ends[] = {{0.6f, 1.5f, 1}, {1.5f, 0.6f, 1}, {1, 1, 1}};
    std::vector<int> stepDone;
    Sequence s = Tweens::NewSequence();
    // i is captured by copy because the callbacks run after this loop has ended, when a reference
    // to it would dangle.
    for (int i = 0; i < 3; ++i) s.Append(Tweens::Scale(t, ends[i], 0.1f).OnComplete([&, i] { stepDone.push_back(i); }));
    EXPECT_NEAR(s.Duration(), 0.3, 1e-6);
    for (int i = 0; i < 3; ++i) {
        h.Step(5);
        EXPECT_NE(t.localScale(), ends[i]) << "step " << i << " one frame early";
        h.Step(1); // 0.1, 0.2, 0.3 s
        // Exact equality: a finished step leaves its target on the end value itself, not on a
        // rounded neighbour.
        EXPECT_EQ(t.localScale(), ends[i]) << "step " << i;
        EXPECT_EQ(stepDone.size(), size_t(i + 1));
    }
    EXPECT_FALSE(s);
}

TEST_F(SequenceFixture, EachStepReadsItsStartValueWhenItStarts) {
    t.SetLocalPosition({0, 0, 0});
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::LocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear))
                     .Append(Tweens::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear));
    h.Step(15);
    // At 0.25 s the first step is still running, so y is passed through unchanged and only x moves
    // before the second step starts.
    t.SetLocalPosition({4, t.localPosition().y, 0});
    h.Step(30); // 0.75 s: halfway through the second step, which started from x = 4
    // Halfway from 4 to 10 is 7; a start value read when the sequence was built would give 5.
    EXPECT_NEAR(t.localPosition().x, 7.f, 1e-3f);
}

TEST_F(SequenceFixture, WiggleLoopsForEverAfterOneStartDelay) {
    // Rest 1 s once; then each 2.5 s loop: to 10° in 0.5 s, back to 0° in 1 s, rest 1 s.
    t.SetLocalRotation(0);
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Rotate(t, 10, 0.5f))
                     .Append(Tweens::Rotate(t, 0, 1.f).SetEase(Ease::OutElastic))
                     .AppendInterval(1)
                     .SetDelay(1)
                     .SetLoops(-1);
    // 0.5 + 1 + 1: the start delay is not part of the duration.
    EXPECT_NEAR(s.Duration(), 2.5, 1e-6);
    h.RunUntil(0.95);
    EXPECT_EQ(t.rotation(), 0.f);
    for (int loop = 0; loop < 3; ++loop) {
        const double base = 1 + 2.5 * loop;
        h.RunUntil(base + 0.25);
        // A delay repeated in each loop would leave the target at rest at 0° here. A straight run
        // would be at exactly 5°, so the default ease must also be ahead of it.
        EXPECT_GT(t.rotation(), 5.f) << "loop " << loop << " turns again without the start delay";
        h.RunUntil(base + 0.5);
        EXPECT_NEAR(t.rotation(), 10.f, 1e-3f) << "loop " << loop;
        h.RunUntil(base + 1.5);
        EXPECT_NEAR(t.rotation(), 0.f, 1e-3f) << "loop " << loop;
        // Inside the closing rest, which lasts from 1.5 to 2.5 s of the loop.
        h.RunUntil(base + 2.4);
        EXPECT_NEAR(t.rotation(), 0.f, 1e-3f) << "loop " << loop;
    }
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceFixture, EndlessLapReturnsToItsFirstCornerEveryLoop) {
    const Vec3 tl{-100, 50, 0}, tr{100, 50, 0}, br{100, -50, 0}, bl{-100, -50, 0};
    t.SetPosition(tl);
    // The returned handle is dropped at once; the sequence must keep running without it.
    Tweens::NewSequence()
        .Append(Tweens::Move(t, tr, 0.2f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, br, 0.2f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, bl, 0.2f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, tl, 0.2f).SetEase(Ease::Linear))
        .SetLoops(-1);
    // Ends with the corner the object set out from, so each lap begins where the one before
    // stopped and no jump is needed.
    const Vec3 corners[] = {tr, br, bl, tl};
    for (int lap = 0; lap < 3; ++lap)
        for (int i = 0; i < 4; ++i) {
            // 12 frames are 0.2 s, one side of the lap.
            h.Step(12);
            const Vec3 p = t.position();
            EXPECT_NEAR(p.x, corners[i].x, 1e-2f) << "lap " << lap << " corner " << i;
            EXPECT_NEAR(p.y, corners[i].y, 1e-2f) << "lap " << lap << " corner " << i;
        }
}

TEST_F(SequenceFixture, InsertIntervalCallbacksAndCompletion) {
    std::vector<std::string> events;
    float a = 0, b = 0;
    Sequence s = Tweens::NewSequence();
    // Within a loop, a runs from 0 to 0.5 s, b from 0.25 to 0.5 s, and the callback comes at 0.75
    // s after the interval. The inserted step fits inside and adds nothing to the duration. Both
    // tweens end at 0.5 s, and "a" is reported first.
    s.Append(Tweens::Float(0, 1, 0.5f, [&](float v) { a = v; }).OnComplete([&] { events.push_back("a"); }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { events.push_back("cb"); })
        .Insert(0.25f, Tweens::Float(0, 1, 0.25f, [&](float v) { b = v; }).OnComplete([&] { events.push_back("b"); }))
        .SetLoops(2)
        .OnComplete([&] { events.push_back("done"); });
    EXPECT_NEAR(s.Duration(), 0.75, 1e-6);
    h.Step(10);
    EXPECT_EQ(b, 0.f) << "the inserted step has not begun";
    h.Step(35); // 0.75 s: first loop over
    // No "done" yet: step callbacks run in every loop, the sequence's own only after the last.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "cb"}), events);
    h.Step(45);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "cb", "a", "b", "cb", "done"}), events);
    EXPECT_EQ(a, 1.f);
    EXPECT_FALSE(s);
}

TEST_F(SequenceFixture, KillWithoutCompletingRunsNoCallbacks) {
    int calls = 0;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Scale(t, 2.f, 0.2f).OnComplete([&] { ++calls; }))
                     .Append(Tweens::Scale(t, 3.f, 0.2f).OnComplete([&] { ++calls; }))
                     .OnComplete([&] { ++calls; });
    h.Step(3);
    // Killing must work on a paused sequence too. After 3 frames, 0.05 s, the first step is still
    // under way, so no callback has been due.
    s.Pause().Kill();
    // Longer than the 0.4 s the whole sequence takes, so anything left running would show.
    h.RunFor(1);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(t.localScale().x, 2.f);
}

TEST_F(SequenceFixture, KillCompletingPlaysTheRestInOrder) {
    std::vector<int> order;
    t.SetLocalScale({1, 1, 1});
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Scale(t, 2.f, 0.2f).OnComplete([&] { order.push_back(1); }))
                     .Append(Tweens::Scale(t, 3.f, 0.2f).OnComplete([&] { order.push_back(2); }))
                     .OnComplete([&] { order.push_back(3); });
    h.Step(3);
    // Called in the middle of the first step: that step is finished, the second is played to its
    // end although it never began, and the sequence's own callback comes last.
    s.Kill(true);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
    EXPECT_EQ(t.localScale(), Vec3(3, 3, 3));
}

TEST_F(SequenceFixture, StepOnADestroyedTargetStopsTheSequence) {
    GameObject* other = GameObject::Create("other");
    Ref<GameObject> alive(other);
    bool done = false;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Scale(t, 2.f, 0.2f))
                     .Append(Tweens::Scale(other->transform(), 2.f, 0.2f))
                     .SetLoops(-1)
                     .OnComplete([&] { done = true; });
    h.Step(3);
    // Destroyed while the first step runs on another object, so the sequence meets the missing
    // target only later. As it loops for ever, nothing else could end it, and stopping this way
    // does not count as completing.
    Destroy(other);
    h.RunFor(1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(s);
    EXPECT_FALSE(done);
}

TEST_F(SequenceFixture, StepsAreDrivenOnlyByTheirSequence) {
    std::vector<LogEntry> log;
    // The hook writes to the local log by reference, so the previous one must be put back before
    // the test returns.
    auto prev = Log::SetCaptureHook([&](const LogEntry& e) { log.push_back(e); });
    Tween running = Tweens::LocalMoveX(t, 1, 1);
    // Lets the first tween start on its own; that is what makes the Append below refuse it.
    h.Step();
    Tween step = Tweens::Scale(t, 2.f, 0.2f);
    Sequence s = Tweens::NewSequence().Append(step);
    step.Kill();
    step.Pause();
    step.SetDelay(1);
    EXPECT_TRUE(step.IsPlaying()) << "a step cannot be killed or paused on its own";
    s.Append(running);                  // already running: refused
    s.Append(s);                        // itself: refused
    Tweens::NewSequence().Append(step); // already in a sequence: refused
    h.Step();
    s.Append(Tweens::Scale(t, 1.f, 0.1f)); // the sequence has started: refused
    Log::SetCaptureHook(prev);
    // One entry for each refused call: three on the step itself (Kill, Pause, SetDelay), three
    // appends before the sequence starts and one after.
    EXPECT_EQ(log.size(), 7u);
    // Still the one step of 0.2 s, so neither the refused appends nor the refused delay left a
    // trace.
    EXPECT_NEAR(s.Duration(), 0.2, 1e-6);
    EXPECT_EQ(Tweens::CountOf(&t), 2) << "the two refused tweens run on their own; the step is not counted";
}

TEST_F(SequenceFixture, NestedSequenceAndStepLoops) {
    float v = 0;
    Sequence inner = Tweens::NewSequence().Append(
        Tweens::Float(0, 1, 0.25f, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo));
    Sequence outer = Tweens::NewSequence().AppendInterval(0.5f).Append(inner);
    // 0.5 s of interval plus two loops of 0.25 s: a nested sequence counts with all the loops of
    // its steps.
    EXPECT_NEAR(outer.Duration(), 1.0, 1e-6);
    h.Step(39); // 0.65 s: 0.15 s into the inner sequence
    // 0.15 of 0.25 s is 0.6 of the way up; the check below is as far into the way down, at 1 − 0.6
    // = 0.4.
    EXPECT_NEAR(v, 0.6f, 1e-3f);
    h.Step(15); // 0.9 s: 0.15 s into the way back
    EXPECT_NEAR(v, 0.4f, 1e-3f);
    h.Step(6);
    // After an even number of Yoyo loops the value ends where it began, at 0 and not at the
    // tween's end value 1.
    EXPECT_EQ(v, 0.f);
    EXPECT_FALSE(outer);
}
