#include "engine/core/Time.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

TEST(Time, RealTimeSinceStartupReadsTheClockWhateverTheFrameDelta) {
    Harness h;
    h.Step(3);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 3.0 / 60.0);
    // A long stall between frames: game time moves by one capped frame, real time by all of it.
    h.clock().Advance(10.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 10.0 + 3.0 / 60.0);
    h.Step();
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 10.0 + 4.0 / 60.0);
    EXPECT_NEAR(Time::GameTime(), 4.0 / 60.0, 1e-6); // float frame deltas
    h.clock().Set(40.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 40.0);
}
