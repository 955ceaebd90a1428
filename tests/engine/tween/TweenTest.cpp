/*
 * Checks the values tweens write at given frames, and how they end: by finishing, by being killed
 * or by losing their target. Most tests share a fixture with one engine, one object and one float;
 * they start a tween, step whole frames of 1/60 s and compare the result with a value worked out
 * by hand. End values are often compared exactly, since the last step must land on the target and
 * not merely near it. The last test stands outside the fixture because it needs a process with no
 * current engine.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Members are initialised in the order written: the harness must exist before the object is
// created, and the object before its transform is bound.
struct TweenFixture : ::testing::Test {
    Harness h;
    GameObject* obj = GameObject::Create("piece");
    Transform& t = obj->transform();
    float value = 0;

    // Writes `from` at once, so `value` is defined before the first frame. All tweens made here
    // write the same `value`, so a test that reads it should have only one of them running.
    Tween FloatTween(float from, float to, float duration) {
        value = from;
        return Tweens::Float(from, to, duration, [this](float v) { value = v; });
    }
};

} // namespace

TEST_F(TweenFixture, ValueAtFrameTimesFollowsTheEasing) {
    struct Case {
        Ease ease;
        int frames;
        float expected; // 0 -> 10 over 0.5 s
    };
    // Over 30 frames, 15 frames are u = 0.5: OutQuad gives 1 - 0.5 * 0.5 = 0.75, hence 7.5, and
    // InQuad gives 0.25. Six frames are u = 0.2, where OutQuad gives 1 - 0.64 = 0.36. OutBack is
    // already past its end at half time, so its value exceeds 10.
    for (Case c : {Case{Ease::Linear, 15, 5.f}, Case{Ease::Linear, 30, 10.f}, Case{Ease::OutQuad, 15, 7.5f},
                   Case{Ease::OutQuad, 6, 3.6f}, Case{Ease::InQuad, 15, 2.5f}, Case{Ease::OutBack, 15, 10.87697f}}) {
        Tween tw = FloatTween(0, 10, 0.5f).SetEase(c.ease);
        h.Step(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f) << EaseName(c.ease) << " after " << c.frames << " frames";
        // Most cases stop before the tween's end; left alive, it would go on writing `value`
        // during the next case.
        tw.Kill();
        h.Step();
    }
}

TEST_F(TweenFixture, DefaultEasingIsOutQuadAndTheEndIsExact) {
    t.SetLocalScale({0, 0, 0});
    bool done = false;
    Tween tw = Tweens::Scale(t, 1.f, 0.2f).OnComplete([&] { done = true; });
    h.Step(6); // 0.1 s: OutQuad gives 0.75
    EXPECT_NEAR(t.localScale().x, 0.75f, 1e-4f);
    EXPECT_TRUE(tw.IsActive());
    h.Step(6);
    // Compared without tolerance: the twelfth frame must set the end value itself, with no
    // rounding left from the easing.
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(done);
    EXPECT_FALSE(tw);
    EXPECT_EQ(Tweens::CountOf(&t), 0);
}

TEST_F(TweenFixture, CreatedDuringAFrameFirstAdvancesInTheNext) {
    // The value at game time T + s is the one for s seconds, whatever phase created it.
    h.Step(3);
    Tween tw = FloatTween(0, 1, 0.1f).SetEase(Ease::Linear);
    EXPECT_FALSE(tw.HasStarted());
    // Three frames are 0.05 s, half of the duration; the three frames run before creation must not
    // count.
    h.Step(3);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(TweenFixture, StartValueIsReadWhenTheDelayEnds) {
    t.SetLocalPosition({0, 0, 0});
    Tween tw = Tweens::LocalMoveX(t, 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    h.Step(15);
    EXPECT_FALSE(tw.HasStarted());
    EXPECT_EQ(t.localPosition().x, 0.f);
    t.SetLocalPosition({4, 0, 0}); // moved by someone else during the delay
    // The first 15 frames use up the delay, the other 15 are half of the 30-frame move: 4 + (10 -
    // 4) / 2 = 7.
    h.Step(15 + 15);
    EXPECT_TRUE(tw.HasStarted());
    EXPECT_NEAR(t.localPosition().x, 7.f, 1e-3f); // halfway from 4, not from 0
    h.Step(15);
    EXPECT_EQ(t.localPosition().x, 10.f);
}

TEST_F(TweenFixture, LoopTypes) {
    struct Case {
        int loops;
        LoopType type;
        double at;
        float expected; // 0 -> 1, 1 s per loop, linear
    };
    // At 1.25 s the second loop is a quarter through: Restart gives 0.25, Yoyo runs backwards to
    // 0.75, Incremental adds the finished loop for 1.25. Past the end the last loop's final value
    // stays, so Yoyo rests at 1 after three loops but at 0 after two. At 7.25 s seven loops are
    // done, so Yoyo is on a backward one again.
    const Case cases[] = {
        {3, LoopType::Restart, 1.25, 0.25f},     {3, LoopType::Yoyo, 1.25, 0.75f},
        {3, LoopType::Incremental, 1.25, 1.25f}, {3, LoopType::Restart, 3.5, 1.f},
        {3, LoopType::Yoyo, 3.5, 1.f},           {2, LoopType::Yoyo, 2.5, 0.f},
        {3, LoopType::Incremental, 3.5, 3.f},    {-1, LoopType::Restart, 7.25, 0.25f},
        {-1, LoopType::Yoyo, 7.25, 0.75f},
    };
    for (const Case& c : cases) {
        // RunUntil takes a point in time, not a span, so each case needs a clock that starts at
        // zero.
        Harness local;
        float v = -1;
        Tween tw = Tweens::Float(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        local.RunUntil(c.at);
        EXPECT_NEAR(v, c.expected, 2e-3f) << "loops " << c.loops << " type " << int(c.type) << " at " << c.at;
        // A loop lasts one second, so a finite tween is active exactly while the time is below its
        // loop count; a negative count never ends.
        EXPECT_EQ(tw.IsActive(), c.loops < 0 || c.at < c.loops) << c.at;
    }
}

TEST_F(TweenFixture, EndlessRestartReturnsToTheFirstValueEachLoop) {
    t.SetLocalRotation(0);
    Tweens::LocalRotate(t, -40, 0.3f).SetEase(Ease::Linear).SetLoops(-1);
    // A loop is 0.3 s, or 18 frames, split here into 1 and 17. One frame turns -40 / 18, about
    // -2.22 degrees. The eighteenth frame falls on the boundary and must show the new loop's
    // start, 0, not the old loop's end, -40.
    for (int loop = 1; loop <= 4; ++loop) {
        h.Step(1);
        EXPECT_NEAR(t.localRotation(), -40.f * kFrame / 0.3f, 1e-3f) << "first frame of loop " << loop;
        h.Step(17);
        EXPECT_NEAR(t.localRotation(), 0.f, 1e-3f) << "a new loop begins at the start angle";
    }
}

TEST_F(TweenFixture, RotationModes) {
    struct Case {
        float from, to;
        RotateMode mode;
        float half, end;
    };
    // Shortest takes the smaller turn to the same heading: -270 is the same as +90, so it passes
    // 45 on the way. Angles are not wrapped: 350 to 10 is a turn of +20 and ends at 370. Beyond360
    // takes the number literally, so 720 is two full turns.
    for (Case c : {Case{0, -270, RotateMode::Beyond360, -135, -270}, Case{0, -270, RotateMode::Shortest, 45, 90},
                   Case{350, 10, RotateMode::Shortest, 360, 370}, Case{0, 720, RotateMode::Beyond360, 360, 720},
                   Case{0, 10, RotateMode::Shortest, 5, 10}}) {
        t.SetLocalRotation(c.from);
        Tweens::Rotate(t, c.to, 1.f, c.mode).SetEase(Ease::Linear);
        h.Step(30);
        EXPECT_NEAR(t.rotation(), c.half, 1e-2f) << c.from << " -> " << c.to;
        h.Step(30);
        EXPECT_NEAR(t.rotation(), c.end, 1e-4f) << c.from << " -> " << c.to;
    }
}

TEST_F(TweenFixture, WorldRotationUnderARotatedParent) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalRotation(30);
    t.SetParent(&parent->transform(), false);
    t.SetLocalRotation(0);
    Tweens::Rotate(t, 10, 0.5f).SetEase(Ease::Linear); // world 30 -> 10 the short way
    h.Step(30);
    EXPECT_NEAR(t.rotation(), 10.f, 1e-4f);
    // The tween works on the world angle, so the local one has to make up for the parent: 10 - 30
    // = -20.
    EXPECT_NEAR(t.localRotation(), -20.f, 1e-4f);
}

TEST_F(TweenFixture, BezierPathArrivesOnItsLastPointExactlyAtTheEnd) {
    const Vec3 s{1, 2, 0}, e{5, -3, 0};
    const Vec3 c{(s.x + e.x) / 2 + 1, (s.y + e.y) / 2 + 4, 0};
    std::vector<Vec3> pts;
    // Starts at 1 because the path begins at the transform's own position, which is set to s
    // below. At i = 100, u is 1 and the last point is e.
    for (int i = 1; i <= 100; ++i) {
        const float u = i / 100.f;
        pts.push_back(s * ((1 - u) * (1 - u)) + c * (2 * (1 - u) * u) + e * (u * u));
    }
    t.SetPosition(s);
    bool arrived = false;
    Tweens::Path(t, pts, 1.5f).SetEase(Ease::Linear).OnComplete([&] { arrived = true; });
    // 1.5 s is 90 frames, so this stops one frame before arrival.
    h.Step(89);
    EXPECT_FALSE(arrived);
    EXPECT_NE(t.position(), pts.back());
    h.Step(1);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(t.position(), pts.back());
}

TEST_F(TweenFixture, PathSpeedIsEvenAlongItsLength) {
    // Segments of length 1 and 3: a quarter of the time reaches the corner.
    t.SetLocalPosition({0, 0, 0});
    // The total length is 4. After 15 of 60 frames 1 unit is covered, which is the corner; after
    // 30 frames 2 units, so y is 1. Equal time per segment would reach the corner only at half
    // time.
    Tweens::LocalPath(t, {{1, 0, 0}, {1, 3, 0}}, 1.f).SetEase(Ease::Linear);
    h.Step(15);
    EXPECT_NEAR(t.localPosition().x, 1.f, 1e-3f);
    EXPECT_NEAR(t.localPosition().y, 0.f, 1e-3f);
    h.Step(15);
    EXPECT_NEAR(t.localPosition().y, 1.f, 1e-3f);
    // An overshooting easing is held at the ends of the path.
    t.SetLocalPosition({0, 0, 0});
    Tweens::LocalPath(t, {{2, 0, 0}}, 1.f).SetEase(Ease::OutBack);
    // Three quarters through, OutBack gives about 1.064, which would carry x past 2 if the path
    // did not clamp it.
    h.Step(45);
    EXPECT_LE(t.localPosition().x, 2.f);
}

TEST_F(TweenFixture, SingleAxisLeavesTheOtherAxesToOthers) {
    t.SetLocalPosition({1, 0, 3});
    Tweens::LocalMoveY(t, 100, 0.5f);
    h.Step(10);
    // The current y is passed back unchanged, so this write moves x alone and does not disturb the
    // tween. The final check shows that the tween never wrote x back to 1.
    t.SetLocalPosition({7, t.localPosition().y, 3}); // someone else moves x meanwhile
    h.Step(20);
    EXPECT_EQ(t.localPosition(), Vec3(7, 100, 3));
}

TEST_F(TweenFixture, SnappingIsOffByDefault) {
    t.SetLocalPosition({0, 0, 0});
    Tweens::LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear);
    h.Step(3);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
    // The first move has 57 frames left and would write the same position as the snapping one.
    Tweens::Kill(&t);
    t.SetLocalPosition({0, 0, 0});
    Tweens::LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetSnapping(true);
    h.Step(4);
    EXPECT_EQ(t.localPosition().x, 1.f); // 0.66 rounds to 1
}

TEST_F(TweenFixture, CustomCurveReplacesTheEasing) {
    // The curve reaches 1 at half time and stays flat. At 15 of 60 frames it gives 0.5, hence 5,
    // and at 30 frames the value is already 10.
    const AnimationCurve up({{0, 0}, {0.5f, 1}, {1, 1}}, AnimationCurve::Mode::Linear);
    FloatTween(0, 10, 1).SetEase(up);
    h.Step(15);
    EXPECT_NEAR(value, 5.f, 1e-3f);
    h.Step(15);
    EXPECT_NEAR(value, 10.f, 1e-3f);
}

TEST_F(TweenFixture, KillWithoutAndWithCompleting) {
    int calls = 0;
    Tween a = FloatTween(0, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    h.Step(30);
    a.Kill();
    EXPECT_FALSE(a);
    // Runs past the time the tween would have finished, to show that a plain Kill leaves the value
    // where it was and makes no late callback.
    h.Step(60);
    EXPECT_NEAR(value, 5.f, 1e-3f);
    EXPECT_EQ(calls, 0);

    Tween b = FloatTween(0, 10, 1).OnComplete([&] { ++calls; });
    h.Step(6);
    // Kill(true) writes the end value and runs the callback before it returns; no frame is stepped
    // between this and the checks.
    b.Kill(true);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(calls, 1);
    b.Kill(true); // already gone: nothing
    h.Step(60);
    EXPECT_EQ(calls, 1);

    // Completing before the delay is over still reads the start value, then ends.
    t.SetLocalScale({2, 2, 2});
    bool done = false;
    Tweens::Scale(t, 0.f, 1).SetDelay(5).OnComplete([&] { done = true; }).Kill(true);
    EXPECT_EQ(t.localScale(), Vec3(0, 0, 0));
    EXPECT_TRUE(done);
}

TEST_F(TweenFixture, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    bool done = false;
    Tween tw =
        FloatTween(0, 1, 1).SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // At 2.5 s the third loop is running from 2 to 3. An endless tween has no last loop, so
    // completing it goes to the end of this one, 3.
    h.RunUntil(2.5);
    tw.Kill(true);
    EXPECT_NEAR(value, 3.f, 1e-4f);
    EXPECT_TRUE(done);
}

TEST_F(TweenFixture, DestroyedTargetIsNeverTouchedAgain) {
    // Turns false once the object is gone, which lets the setter notice a call that comes too
    // late.
    Ref<GameObject> alive(obj);
    int afterDeath = 0, calls = 0;
    bool done = false;
    Tweens::To<float>(
        &t, [&] { return 0.f; },
        [&](const float&) {
            ++calls;
            if (!alive) ++afterDeath;
        },
        1, 1)
        .OnComplete([&] { done = true; });
    Tweens::Scale(t, 3.f, 1).SetDelay(0.5f); // never started
    h.Step(10);
    EXPECT_EQ(calls, 10);
    Destroy(obj);
    // Long enough for both tweens to have ended: the first lasts 60 frames, the delayed one 30 +
    // 60.
    h.Step(120);
    EXPECT_FALSE(alive);
    EXPECT_EQ(calls, 10) << "from the Destroy call on the target is not touched";
    EXPECT_EQ(afterDeath, 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweens::CountOf(&t), 0);
}

TEST_F(TweenFixture, KillingATargetKillsExactlyItsTweens) {
    GameObject* other = GameObject::Create("other");
    int completed = 0;
    auto count = [&] { ++completed; };
    Tweens::Scale(t, 2.f, 0.5f).OnComplete(count);
    Tweens::LocalMoveX(t, 5, 0.5f).OnComplete(count);
    Tweens::Scale(other->transform(), 2.f, 0.5f).OnComplete(count);
    FloatTween(0, 1, 0.5f).SetTarget(obj).OnComplete(count); // another object: the scene object, not its transform
    FloatTween(0, 1, 0.5f).OnComplete(count);
    h.Step(3);
    EXPECT_EQ(Tweens::CountOf(&t), 2);
    EXPECT_EQ(Tweens::Kill(&t), 2);
    EXPECT_EQ(Tweens::CountOf(&t), 0);
    EXPECT_EQ(Tweens::CountOf(&other->transform()), 1);
    // Null must not match the tween above that was given no target.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    h.RunFor(1);
    // Three are left to finish: the other transform's, the one targeting the scene object and the
    // one without a target.
    EXPECT_EQ(completed, 3);
}

TEST_F(TweenFixture, KillByIdAndKillAll) {
    int completed = 0;
    FloatTween(0, 1, 1).SetId("blink").OnComplete([&] { ++completed; });
    FloatTween(0, 1, 1).SetId("blink");
    FloatTween(0, 1, 1).SetId("other");
    EXPECT_EQ(Tweens::KillById("blink", true), 2);
    // Both "blink" tweens were completed, but only the first carries a callback.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::KillById("", false), 0);
    EXPECT_EQ(Tweens::KillAll(), 1);
    h.Step();
    EXPECT_EQ(h.engine().GetModule<TweenManager>().ActiveCount(), 0);
}

TEST_F(TweenFixture, CallbacksMayCreateAndKillTweens) {
    // The first tween's callback kills itself, kills a tween later in the list (that one's
    // callback must not run although it would complete this frame too), and chains a new one.
    Tween self, victim, chained;
    int victimCalls = 0, chainedCalls = 0;
    self = FloatTween(0, 1, 0.1f).OnComplete([&] {
        // Completing a tween from its own completion callback must not run that callback again, or
        // it would recurse without end.
        self.Kill(true);
        victim.Kill();
        chained = Tweens::DelayedCall(0, [&] { ++chainedCalls; });
        EXPECT_FALSE(chained.HasStarted());
    });
    victim = Tweens::Float(0, 1, 0.1f).OnComplete([&] { ++victimCalls; });
    h.Step(6);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(chainedCalls, 0) << "a tween made during the pass waits for the next frame";
    EXPECT_TRUE(chained.IsActive());
    h.Step();
    EXPECT_EQ(chainedCalls, 1);
    EXPECT_FALSE(self || victim || chained);
}

TEST_F(TweenFixture, PauseAndPlay) {
    // Paused before its first frame, so `value` keeps the 0 that FloatTween wrote. Paused frames
    // use up no time: the two stretches of 30 played frames make up the full second.
    Tween tw = FloatTween(0, 1, 1).SetEase(Ease::Linear).Pause();
    h.Step(30);
    EXPECT_EQ(value, 0.f);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    h.Step(30);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    tw.Pause();
    h.Step(30);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    tw.Play();
    h.Step(30);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenFixture, UnscaledTweensIgnoreTheTimeScale) {
    h.engine().SetTimeScale(0);
    float scaled = 0;
    Tweens::Float(0, 1, 0.5f, [&](float v) { scaled = v; });
    // SetUpdate(true) puts this tween on real time; the one above follows game time, which stands
    // still at scale 0.
    Tween real = FloatTween(0, 1, 0.5f).SetUpdate(true);
    h.Step(30);
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(real);
    EXPECT_EQ(scaled, 0.f);
}

TEST_F(TweenFixture, ZeroAndBadDurationsEndInTheFirstFrame) {
    for (float d : {0.f, -1.f, NAN}) {
        bool done = false;
        // FloatTween resets `value` to 0, so the 4 left by the previous duration cannot satisfy
        // the check.
        FloatTween(0, 4, d).OnComplete([&] { done = true; });
        EXPECT_FALSE(done);
        h.Step();
        EXPECT_TRUE(done) << d;
        EXPECT_EQ(value, 4.f) << d;
    }
}

TEST_F(TweenFixture, ColourAndVectorsThroughGetterAndSetter) {
    Color c{1, 0, 0, 0};
    // The getter supplies the start colour and the setter receives each blend. Halfway, red has
    // fallen from 1 to 0.5 while blue and alpha have risen from 0 to 0.5.
    Tweens::To<Color>(
        obj, [&] { return c; }, [&](const Color& v) { c = v; }, Color{0, 0, 1, 1}, 1.f)
        .SetEase(Ease::Linear);
    h.Step(30);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    h.Step(30);
    EXPECT_EQ(c, Color(0, 0, 1, 1));
}

TEST(TweensWithoutEngine, LogAndHandEmptyHandles) {
    ASSERT_EQ(Engine::Current(), nullptr);
    std::vector<LogEntry> log;
    auto prev = Log::SetCaptureHook([&](const LogEntry& e) { log.push_back(e); });
    // The call still returns a handle, an empty one, and the chained calls on it must be harmless
    // so that callers need no check at each link.
    Tween tw = Tweens::Float(0, 1, 1).SetLoops(3).OnComplete([] {});
    tw.Kill(true);
    Sequence s = Tweens::NewSequence().Append(tw).AppendInterval(1);
    // Put back before the checks, as the hook refers to the local `log` and a failed ASSERT
    // returns from the test at once.
    Log::SetCaptureHook(prev);
    EXPECT_FALSE(tw);
    EXPECT_FALSE(s);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].level, LogLevel::Error);
}
