/*
 * Runs the delay and loop routines of CoroutineUtils on a host component and compares when, and
 * how often, their callbacks fire. The harness advances time in fixed steps of 1/60 second, so
 * call times can be worked out exactly, up to rounding. Callbacks append the current time to a
 * vector, which gives both the count and the moments. The later tests cover how routines end: by
 * count, by the host's destruction, by a missing callback or by an exception.
 */
#include "framework/util/CoroutineUtils.h"

#include "engine/core/Engine.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace engine;
using facefall::test::Harness;
using KWGameUtil::CoroutineUtils;

namespace {
// It adds nothing to Component; the tests just need something on which to start routines.
struct Host : Component {};

struct CoroutineUtilsTest : ::testing::Test {
    Harness h;
    // This must stay below the harness: members are initialised in order of declaration, and
    // creating an object needs the engine to be there.
    Host* host = GameObject::Create("GameManager")->AddComponent<Host>();
    std::vector<double> calls; // game time of each call
    CoroutineUtils::Callback Recorder() {
        return [this] { calls.push_back(Time::GameTime()); };
    }
};
} // namespace

TEST_F(CoroutineUtilsTest, DelayOfZeroOrLessRunsInsideTheStartCall) {
    for (float t : {0.f, -1.f}) {
        calls.clear();
        host->StartRoutine(CoroutineUtils::DelayAction(t, Recorder()));
        EXPECT_EQ(calls.size(), 1u) << t;
    }
    calls.clear();
    host->StartRoutine(CoroutineUtils::DelayFrameAction(0, Recorder()));
    EXPECT_EQ(calls.size(), 1u);
}

// The delay is not a whole number of frames: 0.51 s is 30.6 frames, so the call comes in frame 31
// at about 0.5167 s. It may be late by up to a frame but not early, apart from float rounding.
TEST_F(CoroutineUtilsTest, DelayActionCallsOnceAfterItsTime) {
    host->StartRoutine(CoroutineUtils::DelayAction(0.51f, Recorder()));
    h.RunFor(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.51, 1.0 / 60);
    EXPECT_GE(calls[0], 0.51 - 1e-5);
}

TEST_F(CoroutineUtilsTest, DelayFrameActionCallsInTheNthFrame) {
    host->StartRoutine(CoroutineUtils::DelayFrameAction(2, Recorder()));
    h.Step(1);
    EXPECT_TRUE(calls.empty());
    h.Step(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CoroutineUtilsTest, LoopActionCountsAndTimes) {
    // The count includes the call made at the start: 6 with onStart gives one call at 0 and five
    // more, the last at 5/3 s. Without onStart the first call waits one interval.
    struct Case {
        int count;
        bool onStart;
        std::vector<double> expected; // seconds after the start
    };
    const double third = 1.0 / 3;
    const std::vector<Case> cases = {
        {6, true, {0, third, 2 * third, 3 * third, 4 * third, 5 * third}},
        {1, false, {0.25}},
        {0, false, {}},
        {2, false, {0.25, 0.5}},
    };
    for (const Case& c : cases) {
        // Expected times are compared with the absolute game time, so each case needs a new engine
        // whose clock starts at zero.
        Harness local;
        Host* hst = GameObject::Create("h")->AddComponent<Host>();
        std::vector<double> got;
        // A third of a second is 20 frames and a quarter is 15, so each expected call falls on a
        // frame and the tight tolerance holds.
        const double interval = c.count == 6 ? 0.33333334 : 0.25;
        hst->StartRoutine(CoroutineUtils::LoopAction(
            c.count, float(interval), [&] { got.push_back(Time::GameTime()); }, c.onStart));
        local.RunFor(3);
        ASSERT_EQ(got.size(), c.expected.size()) << c.count << " " << c.onStart;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-4) << "call " << i << " of LoopAction(" << c.count << ")";
    }
}

// Here a count of 0 means no limit, while without the start call it means no calls at all. One
// call at the start and ten in the next second make 11.
TEST_F(CoroutineUtilsTest, ZeroCountWithExecuteOnStartRepeatsUntilTheHostStops) {
    GameObject* obj = &host->gameObject();
    host->StartRoutine(CoroutineUtils::LoopAction(0, 0.1f, Recorder(), true));
    EXPECT_EQ(calls.size(), 1u);
    h.RunFor(1.0);
    EXPECT_EQ(calls.size(), 11u);
    Destroy(obj);
    h.RunFor(1.0);
    // One further call is allowed around the destruction of the host; after that the number must
    // not change.
    EXPECT_LE(calls.size(), 12u);
    const size_t n = calls.size();
    h.RunFor(1.0);
    EXPECT_EQ(calls.size(), n);
}

TEST_F(CoroutineUtilsTest, MissingCallbackEndsQuietly) {
    host->StartRoutine(CoroutineUtils::LoopAction(3, 0.1f, nullptr, true));
    host->StartRoutine(CoroutineUtils::DelayAction(0.1f, nullptr));
    h.RunFor(0.5);
    EXPECT_EQ(h.engine().routines().Count(), 0u);
}

// At half speed 61 frames are about 1.017 s of real time but only 0.508 s of game time. Routines
// that counted game time would not reach their second call.
TEST_F(CoroutineUtilsTest, RealTimeFormsUseRealTime) {
    h.engine().SetTimeScale(0.5f);
    std::vector<double> real;
    host->StartRoutine(CoroutineUtils::LoopActionRealTime(
        2, 0.5f, [&] { real.push_back(Time::UnscaledTime()); }, false));
    // The minus sign marks the entries of this routine in the shared vector. Both routines fire at
    // 0.5 s, and the one started first is called first.
    host->StartRoutine(CoroutineUtils::DelayActionRealtime(0.5f, [&] { real.push_back(-Time::UnscaledTime()); }));
    h.Step(61);
    ASSERT_EQ(real.size(), 3u);
    EXPECT_NEAR(real[0], 0.5, 1e-4);
    EXPECT_NEAR(real[1], -0.5, 1e-4);
    EXPECT_NEAR(real[2], 1.0, 1e-4);
}

TEST_F(CoroutineUtilsTest, AThrowingCallbackEndsOnlyItsOwnRoutine) {
    facefall::test::LogCapture log;
    int throws = 0;
    // Throws on each call: a routine that went on would throw again.
    auto thrower = [&] {
        ++throws;
        throw std::runtime_error("callback failed");
    };
    // The callback is due at 0.1, 0.2 and 0.3 s, so a loop that survived its exception would raise
    // the count above 2.
    host->StartRoutine(CoroutineUtils::LoopAction(3, 0.1f, thrower, false));
    host->StartRoutine(CoroutineUtils::DelayAction(0.f, thrower)); // throws inside the start call
    host->StartRoutine(CoroutineUtils::LoopAction(5, 0.1f, Recorder(), true));
    h.RunFor(1);
    EXPECT_EQ(throws, 2) << "each throwing routine ended at its first call";
    EXPECT_EQ(calls.size(), 5u) << "the other routine on the same host ran to its end";
    EXPECT_EQ(log.Count(LogLevel::Exception), 2) << log.Problems();
    EXPECT_EQ(h.engine().routines().Count(), 0u);
}
