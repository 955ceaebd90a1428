/*
 * Drives the engine's frame loop through a harness whose clock the tests move by hand, and checks
 * how real time, game time and the waits, tweens and timers that follow them advance. With the
 * default harness a Step is one frame of 1/60 s whatever else the clock did; with frameDelta 0 a
 * frame lasts as long as the clock moved since the last one, so the clock is advanced first and
 * the step made after. SetAfter turns the end of a wait into a flag, which the tests read between
 * steps.
 */
#include "engine/core/Time.h"
#include "engine/core/Engine.h"
#include "engine/tween/Timer.h"
#include "engine/tween/Tweens.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

namespace {
// Routines are started on a component, so a test that needs no behaviour of its own uses this
// empty one.
struct Host : Component {};

// The wait is held by value in the coroutine's frame, but the flag only by reference, so the flag
// must still exist whenever the routine resumes.
Routine SetAfter(bool& done, detail::WaitAwaiter wait) {
    co_await wait;
    done = true;
}
} // namespace

TEST(Time, RealTimeSinceStartupReadsTheClockWhateverTheFrameDelta) {
    Harness h;
    h.Step(3);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 3.0 / 60.0);
    // A long stall between frames: game time moves by one capped frame, real time by all of it.
    h.clock().Advance(10.0);
    // No step came after the stall, so this value can only come from the clock itself, not from a
    // figure kept at the last frame.
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 10.0 + 3.0 / 60.0);
    h.Step();
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 10.0 + 4.0 / 60.0);
    // Four frames of 1/60 s make about 0.067 s of game time, though the clock has passed 10 s.
    EXPECT_NEAR(Time::GameTime(), 4.0 / 60.0, 1e-6); // float frame deltas
    h.clock().Set(40.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 40.0);
}

TEST(Time, AfterOneLongFrameRealTimeIsCaughtUpAndGameTimeKeepsItsCap) {
    Harness h({.frameDelta = 0});
    h.clock().Advance(1.0 / 60);
    h.Step();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    bool realWait = false, gameWait = false, realTweenDone = false;
    host->StartRoutine(SetAfter(realWait, WaitRealSeconds(0.5)));
    host->StartRoutine(SetAfter(gameWait, WaitSeconds(0.5)));
    float real = 0, game = 0;
    Tweens::Float(0, 1, 0.5f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] {
        realTweenDone = true;
    });
    Tweens::Float(0, 1, 0.5f, [&](float v) { game = v; }).SetEase(Ease::Linear);

    h.clock().Advance(1.0); // one frame of a whole second
    h.Step();
    EXPECT_DOUBLE_EQ(h.engine().unscaledDeltaTime(), 1.0);
    // The same frame has two lengths: the unscaled one is the whole second, the scaled one stops
    // at the cap.
    EXPECT_FLOAT_EQ(h.engine().deltaTime(), Time::MAX_DELTA);
    EXPECT_TRUE(realWait) << "a 0.5 s real-time wait is over";
    EXPECT_TRUE(realTweenDone);
    // The second is twice the tween's 0.5 s, yet the value ends on exactly 1 and does not run past
    // it.
    EXPECT_EQ(real, 1.f);
    EXPECT_FALSE(gameWait) << "game time advanced by its cap only";
    // A linear tween from 0 to 1 over 0.5 s stands at elapsed / 0.5, and the elapsed game time is
    // the cap.
    EXPECT_NEAR(game, Time::MAX_DELTA / 0.5f, 1e-5);

    // Headless runs keep exact frames whatever the clock says.
    Harness fixed;
    fixed.clock().Advance(5.0);
    fixed.Step();
    EXPECT_DOUBLE_EQ(fixed.engine().unscaledTime(), 1.0 / 60);
    EXPECT_FLOAT_EQ(fixed.engine().deltaTime(), 1.f / 60);
}

TEST(Time, WhileUnseenNoTimePassesAndTheFirstFrameBackTakesNoneOfTheTimeAway) {
    Harness h({.frameDelta = 0}); // frames last as long as the clock moves between them
    int pauses = 0, resumes = 0;
    // One hook serves both directions: it runs on going and on coming back, and paused() already
    // holds the new state when it is called.
    h.engine().AddHook(Phase::Pause, [&] { ++(h.engine().paused() ? pauses : resumes); });
    bool waited = false;
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    host->StartRoutine(SetAfter(waited, WaitRealSeconds(1.0)));
    h.clock().Advance(0.5);
    h.Step();
    const double game = h.time(), real = h.engine().unscaledTime();
    const long long frames = h.frame();

    h.engine().SetUnseen(true);
    h.engine().SetUnseen(true); // a page sends visibilitychange, freeze and pagehide in turn
    // The repeated call changes nothing, so the hook has run once.
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(h.engine().paused());
    // Ten rounds of 60 s put 600 s on the clock, none of which may reach a frame.
    for (int i = 0; i < 10; ++i) {
        h.clock().Advance(60);
        h.Step();
    }
    EXPECT_EQ(h.frame(), frames) << "no frame runs unseen";
    EXPECT_EQ(h.time(), game);

    h.engine().SetUnseen(false);
    EXPECT_EQ(resumes, 1);
    // Only the clock's movement after the return counts: 0.1 s here, which with the 0.5 s before
    // makes the 0.6 s the wait has seen.
    h.clock().Advance(0.1);
    h.Step();
    EXPECT_NEAR(h.time() - game, 0.1, 1e-6) << "ten minutes away are no frame's time";
    EXPECT_NEAR(h.engine().unscaledTime() - real, 0.1, 1e-9);
    EXPECT_FALSE(waited) << "a one-second real-time wait is not over after 0.6 s seen";
}

namespace {
struct Ticker : Component {
    int fixedSteps = 0, updates = 0;
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
};
} // namespace

TEST(Time, HeldGameTimeStopsGameClocksAndLetsRealOnesRun) {
    Harness h;
    Ticker* host = GameObject::Create("host")->AddComponent<Ticker>();
    h.Step(); // starts the host
    bool gameWait = false, realWait = false, gameTimer = false, realTimer = false;
    host->StartRoutine(SetAfter(gameWait, WaitSeconds(0.5)));
    host->StartRoutine(SetAfter(realWait, WaitRealSeconds(0.5)));
    // The last argument chooses the clock: false follows game time, and the timer below, which
    // leaves it out, runs on real time.
    Timer::Start(
        *host, 0.5f, [&] { gameTimer = true; }, false);
    Timer::Start(*host, 0.5f, [&] { realTimer = true; });
    float game = 0, real = 0;
    Tweens::Float(0, 1, 1.f, [&](float v) { game = v; }).SetEase(Ease::Linear);
    Tweens::Float(0, 1, 1.f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    h.Step(6); // 0.1 s
    const double gameTime = Time::GameTime();
    const float gameAt = game;
    const int fixedSteps = host->fixedSteps, updates = host->updates;

    h.engine().HoldGameTime("pause", true);
    h.engine().HoldGameTime("unseen", true);
    h.engine().HoldGameTime("pause", true); // still one hold under that name
    // Sixty frames are 1 s of real time, enough for the 0.5 s real waits and, with the 0.1 s
    // before, for the 1 s real tween.
    h.Step(60);
    EXPECT_TRUE(h.engine().frameTimeHeld());
    EXPECT_EQ(Time::GameTime(), gameTime);
    EXPECT_EQ(h.engine().deltaTime(), 0.f);
    EXPECT_EQ(host->fixedSteps, fixedSteps) << "no physics step while held";
    EXPECT_EQ(host->updates, updates + 60) << "updates go on";
    EXPECT_EQ(game, gameAt);
    EXPECT_FALSE(gameWait);
    EXPECT_FALSE(gameTimer);
    EXPECT_TRUE(realWait);
    EXPECT_TRUE(realTimer);
    EXPECT_EQ(real, 1.f);

    // Holds are kept by name and not counted, so one release undoes both calls made under "pause".
    h.engine().HoldGameTime("pause", false);
    h.Step();
    EXPECT_TRUE(h.engine().gameTimeHeld()) << "the other holder still holds it";
    EXPECT_EQ(Time::GameTime(), gameTime);
    h.engine().HoldGameTime("unseen", false);
    h.engine().HoldGameTime("unseen", false); // not held: nothing
    h.Step(24);                               // 0.4 s more of game time: the waits are due
    EXPECT_FALSE(h.engine().frameTimeHeld());
    EXPECT_NEAR(Time::GameTime(), gameTime + 0.4, 1e-6);
    // 24 frames are 0.4 s, and 20 fixed steps in that time make one for every 0.02 s. Steps owed
    // for the held second would show as a higher count.
    EXPECT_EQ(host->fixedSteps, fixedSteps + 20) << "the steps take up where they stopped";
    EXPECT_TRUE(gameWait);
    EXPECT_TRUE(gameTimer);
    EXPECT_NEAR(game, 0.5f, 1e-5);
}
