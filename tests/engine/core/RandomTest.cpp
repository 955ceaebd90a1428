/*
 * Checks that equal seeds repeat a sequence and that values stay within their ranges and spread
 * over them.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using engine::RandomSource;

TEST(Random, SameSeedSameSequenceAndValuesCoverTheClosedUnitInterval) {
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = a.Value();
        EXPECT_EQ(v, b.Value());
        differs |= v != c.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
    EXPECT_TRUE(differs);
    // Of 200000 even draws about 20 fall this close to each end.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
}

TEST(Random, IntegerRangesStayInside) {
    RandomSource r(7);
    int counts[360] = {};
    for (int i = 0; i < 360000; ++i) {
        const int v = r.Range(0, 360);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 360);
        ++counts[v];
    }
    // The average is 1000 per value, so 800 leaves ample room for chance.
    for (int n : counts) EXPECT_GT(n, 800);
    EXPECT_EQ(r.Range(5, 5), 5);
}
