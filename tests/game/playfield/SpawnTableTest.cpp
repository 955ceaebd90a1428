/*
 * Checks the static lookup that turns a spawn counter and a random number from 0 to 1 into a piece
 * level. The first test pins the opening, where the random number has no effect, then samples
 * later counters and compares the share of each level. The second probes single values at the band
 * edges, which sampling is too coarse to check.
 */
#include "game/playfield/GameViewController.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

TEST(SpawnTable, FixedOpeningThenRandomBandsWithTheirShares) {
    for (float r : {0.f, 0.5f, 1.f}) {
        EXPECT_EQ(GameViewController::EmojiIndexFor(1, r), 1);
        EXPECT_EQ(GameViewController::EmojiIndexFor(2, r), 1);
        EXPECT_EQ(GameViewController::EmojiIndexFor(3, r), 2);
        EXPECT_EQ(GameViewController::EmojiIndexFor(4, r), 3);
    }
    struct Band {
        int counter;
        std::array<double, 6> percent; // levels 1..5 (index 0 unused)
    };
    const Band bands[] = {{5, {0, 30, 20, 20, 30, 0}},   {9, {0, 30, 20, 20, 30, 0}},   {10, {0, 30, 20, 20, 20, 10}},
                          {29, {0, 30, 20, 20, 20, 10}}, {30, {0, 15, 15, 20, 25, 25}}, {500, {0, 15, 15, 20, 25, 25}}};
    // The fixed seed repeats the same draws on each run, so the shares can't fail by chance now
    // and then.
    engine::RandomSource rng(12345);
    for (const Band& b : bands) {
        std::array<int, 22> counts{};
        const int N = 100000;
        for (int i = 0; i < N; ++i) ++counts[GameViewController::EmojiIndexFor(b.counter, rng.Value())];
        for (int level = 1; level <= 5; ++level)
            EXPECT_NEAR(100.0 * counts[level] / N, b.percent[level], 0.5)
                << "counter " << b.counter << " level " << level;
        for (int level = 6; level <= 21; ++level) EXPECT_EQ(counts[level], 0);
    }
}

TEST(SpawnTable, ThresholdsAndTheTopEnd) {
    struct Case {
        int counter;
        float r;
        int level;
    };
    // The edges depend on float widening: 0.3f becomes slightly more than 0.3 and gives level 2,
    // while 0.9f becomes slightly less than 0.9 and stays at level 4.
    const Case cases[] = {
        {5, 0.29999f, 1},
        {5, 0.3f, 2},
        {5, 0.6999f, 3},
        {5, 0.7f, 3},
        {5, std::nextafter(0.7f, 1.f), 4}, // 0.7f widened is just below 0.7 {5, 0.99999f, 4}, {5, 1.f, 1},
        {10, 0.8999f, 4},
        {10, 0.9f, 4},
        {10, std::nextafter(0.9f, 1.f), 5},
        {10, 1.f, 1},
        {30, 0.1499f, 1},
        {30, 0.15f, 2},
        {30, 0.5f, 4},
        {30, 0.75f, 5},
        {30, 1.f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameViewController::EmojiIndexFor(c.counter, c.r), c.level) << c.counter << " " << c.r;
}
