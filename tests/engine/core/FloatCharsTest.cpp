// The float texts where the standard library has floating-point to_chars, and the snprintf
// forms the web build uses instead, held to the same answers.

#include "engine/core/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

using namespace engine;

namespace {

// Every bit pattern of a finite float is as likely: tiny, huge and subnormal values included.
float RandomFiniteFloat(std::mt19937& rng) {
    // About one pattern in 256 has all its exponent bits set, which means infinity or NaN; those
    // are drawn again.
    for (;;) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(f)) return f;
    }
}

} // namespace

TEST(FloatChars, ShortestTextReadsBackAsTheSameFloat) {
    for (float f : {0.1f, 1.0f / 3.0f, 1e-7f, 123456.7f, 16777216.0f, 3.4e38f, -0.0f, 1e-45f, 0.5f}) {
        EXPECT_EQ(std::strtof(ShortestFloatText(f).c_str(), nullptr), f) << ShortestFloatText(f);
        // Read as doubles, the two texts must have the same decimal value, not just round to the
        // same float: 0.1 and 0.10000000149 are one float but two doubles. The spelling may still
        // differ, as 1e-7 and 1e-07 do.
        EXPECT_EQ(std::strtod(FloatCharsFallback::ShortestFloatText(f).c_str(), nullptr),
                  std::strtod(ShortestFloatText(f).c_str(), nullptr))
            << FloatCharsFallback::ShortestFloatText(f) << " vs " << ShortestFloatText(f);
    }
    EXPECT_EQ(ShortestFloatText(0.1f), "0.1");
    EXPECT_EQ(FloatCharsFallback::ShortestFloatText(0.1f), "0.1");

    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const float f = RandomFiniteFloat(rng);
        const std::string fallback = FloatCharsFallback::ShortestFloatText(f);
        ASSERT_EQ(std::strtof(fallback.c_str(), nullptr), f) << fallback;
    }
}

TEST(FloatChars, ShortestDoubleTextReadsBackAsTheSameDouble) {
    EXPECT_EQ(ShortestDoubleText(0.1), "0.1");
    EXPECT_EQ(FloatCharsFallback::ShortestDoubleText(0.1), "0.1");
    EXPECT_EQ(FloatCharsFallback::ShortestDoubleText(1.0 / 60.0), ShortestDoubleText(1.0 / 60.0));
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(static_cast<uint64_t>(rng()));
        // Skipped, not drawn again: about one pattern in 2048, so some ten of the 20000 rounds
        // check nothing.
        if (!std::isfinite(d)) continue;
        const std::string fallback = FloatCharsFallback::ShortestDoubleText(d);
        ASSERT_EQ(std::strtod(fallback.c_str(), nullptr), d) << fallback;
        // The fallback may be up to four characters longer than the shortest text; this bounds its
        // length without asking for the same spelling.
        ASSERT_LE(fallback.size(), ShortestDoubleText(d).size() + 4) << fallback << " vs " << ShortestDoubleText(d);
    }
}

TEST(FloatChars, ScientificTextMatchesTheStandardLibrary) {
    // 12345.6 is 1.23456e4, and four decimals round that up to 1.2346.
    EXPECT_EQ(ScientificText(12345.6, 4), "1.2346e+04");
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        double d = std::bit_cast<double>(static_cast<uint64_t>(rng()));
        if (!std::isfinite(d)) continue;
        // 0 to 16 decimals make up to 17 significant digits with the one before the point, enough
        // to tell any two doubles apart.
        const int decimals = int(rng() % 17);
        ASSERT_EQ(FloatCharsFallback::ScientificText(d, decimals), ScientificText(d, decimals)) << d;
    }
}

TEST(FloatChars, ParseFloatTakesOnlyOneWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Refused are an empty text, a leading plus or space, anything left over after the number,
    // hexadecimal, and a value beyond float's range such as 1e99.
    const Case cases[] = {
        {"12.5", true, 12.5f}, {"-3e2", true, -300.0f}, {"0", true, 0.0f},  {".5", true, 0.5f},
        {"", false, 0},        {"+1", false, 0},        {" 1", false, 0},   {"1 ", false, 0},
        {"1.5x", false, 0},    {"abc", false, 0},       {"0x10", false, 0}, {"1e99", false, 0},
    };
    for (const Case& c : cases) {
        // No case has the value -1, so it shows whether a refused text left the result alone.
        float standard = -1, fallback = -1;
        EXPECT_EQ(ParseFloat(c.text, standard), c.ok) << c.text;
        EXPECT_EQ(FloatCharsFallback::ParseFloat(c.text, fallback), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(standard, c.value) << c.text;
            EXPECT_EQ(fallback, c.value) << c.text;
        } else {
            EXPECT_EQ(standard, -1) << c.text << " changed the result";
            EXPECT_EQ(fallback, -1) << c.text << " changed the result";
        }
    }
}
