#include "framework/util/NumberUnit.h"
#include "framework/util/NumberUnitFormat.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using KWGameUtil::NumberUnit;
namespace Fmt = KWGameUtil::NumberUnitFormat;

namespace {
class NumberUnitTest : public ::testing::Test {
protected:
    void SetUp() override { NumberUnit::InitSuffixes(); }
    facefall::test::Harness h; // the suffixes are the engine's
};
} // namespace

TEST_F(NumberUnitTest, SuffixTableHasOneHundredEntriesFromKToDr) {
    const auto& s = *NumberUnit::Suffixes();
    ASSERT_EQ(s.size(), 100u);
    const std::pair<int, const char*> cases[] = {{0, "K"},   {3, "T"},   {4, "aa"},  {29, "az"}, {30, "ba"},
                                                 {55, "bz"}, {56, "ca"}, {81, "cz"}, {82, "da"}, {99, "dr"}};
    for (auto [i, suffix] : cases) EXPECT_EQ(s[static_cast<size_t>(i)], suffix) << i;
}

TEST_F(NumberUnitTest, MinifyScalesByTheLargestFittingUnit) {
    const std::pair<double, const char*> cases[] = {
        {999, "999"},
        {1000, "1K"},
        {1500, "1.5K"},
        {1e6, "1M"},
        {2.5e9, "2.5B"},
        {1e12, "1T"},
        {1e15, "1aa"},
        {3e300, "3dr"},
        {999999, "1000K"},
        {-1500, "-1500"},
        {0.5, "0.5"},
        {0, "0"},
        {1234.5, "1.23K"},
        {1235, "1.24K"}, // half away from zero
        {1005, "1.01K"}, // 1.005 is below the half in binary, but .NET rounds 15 digits
        {1e303, "1000dr"},
        {1.7976931348623157e308, "179769313.49dr"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"}, // no unit for what is not a number
    };
    for (auto [num, text] : cases) EXPECT_EQ(NumberUnit::Minify(num), text) << num;
}

TEST_F(NumberUnitTest, RoundedAndCutVariants) {
    const std::tuple<double, const char*, const char*> cases[] = {
        // num, MinifyFormat, FloorMinifyFormat
        {999999, "1M", "999K"}, {1234567, "1.23M", "1.23M"},
        {1999, "2K", "1.99K"},  {999.5, "1K", "1K"}, // rounds to 1000 either way
        {12.5, "12.5", "13"},                        // Floor works on the number rounded half away from zero
        {0, "0", "0"},          {-5, "-5", "-5"},
    };
    for (auto [num, minify, floorMinify] : cases) {
        EXPECT_EQ(NumberUnit::MinifyFormat(num), minify) << num;
        EXPECT_EQ(NumberUnit::FloorMinifyFormat(num), floorMinify) << num;
    }
    EXPECT_DOUBLE_EQ(NumberUnit::Round(0.12345, 2), 0.12);
    EXPECT_DOUBLE_EQ(NumberUnit::Round(125, 2), 120) << "halves go to the even neighbour";
    EXPECT_DOUBLE_EQ(NumberUnit::Round(135, 2), 140);
    EXPECT_DOUBLE_EQ(NumberUnit::Floor(98765), 98700);
    EXPECT_DOUBLE_EQ(NumberUnit::Floor(-98765), -98765);
}

TEST_F(NumberUnitTest, GetUnitReturnsTheSuffixAndLeavesTheScaledValue) {
    double num = 1234567;
    EXPECT_EQ(NumberUnit::GetUnit(num), "M");
    EXPECT_EQ(num, static_cast<double>(1.23f));
    num = 999;
    EXPECT_EQ(NumberUnit::GetUnit(num), "");
    EXPECT_EQ(num, 999);

    // The text is read back the way it was written, whatever the process locale says.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        num = 2500;
        EXPECT_EQ(NumberUnit::GetUnit(num), "K");
        EXPECT_EQ(num, static_cast<double>(2.5f));
        EXPECT_EQ(NumberUnit::Minify(2500), "2.5K");
        EXPECT_EQ(NumberUnit::FormatRedeem(1.5f, 10), "$1.50/$10.00");
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(NumberUnitTime, DurationsShowTheTwoLargestUnits) {
    const std::pair<int, const char*> cases[] = {
        {0, ""},           {-5, ""},
        {-90000, ""},      {45, " 45s"},
        {60, "1m"},        {90, "1m 30s"},
        {3599, "59m 59s"}, {3600, "1h"},
        {3661, "1h 1m"},   {7260, "2h 1m"},
        {86400, "1d"},     {90061, "1d 1h"},
        {86460, "1d"},     {2147483647, "24855d 3h"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(NumberUnit::TimeFormat(t), text) << t;

    const std::tuple<long long, bool, const char*> longCases[] = {
        {3661, true, "1h 1m 1s"},
        {3661, false, "1h 1m"},
        {3600, true, "1h"},
        {3601, true, "1h 1s"},
        {45, false, " 45s"},
        {90061, true, "1d 1h"},
        {10000000000LL, false, "115740d 17h"},
    };
    for (auto [t, showSec, text] : longCases) EXPECT_EQ(NumberUnit::TimeFormat(t, showSec), text) << t;
}

TEST(NumberUnitText, GroupsPercentagesMoneyAndDecimals) {
    const std::pair<int, const char*> groups[] = {
        {0, "0"},
        {5, "5"},
        {42, "42"},
        {100, "100"},
        {1000, "1 000"},
        {1234567, "1 234 567"},
        {-5, "-5"},
        {-1000, "-1 000"}, // the sign stays in front of the digits
        {-2147483647 - 1, "-2 147 483 648"},
    };
    for (auto [n, text] : groups) EXPECT_EQ(NumberUnit::StoreDiamondTextFormat(n), text) << n;

    EXPECT_EQ(NumberUnit::PercentageFormat(0.5), "50%");
    EXPECT_EQ(NumberUnit::PercentageFormat(0.12345), "12.35%");
    EXPECT_EQ(NumberUnit::PercentageFormat(1.0 / 3), "33.33%");
    EXPECT_EQ(NumberUnit::PercentageFormat(-0.00001), "0%");
    EXPECT_EQ(NumberUnit::PercentageFormatInt(0.125), "12%");
    EXPECT_EQ(NumberUnit::PercentageFormatInt(0.375), "38%");
    EXPECT_EQ(NumberUnit::PercentageFormatInt(2), "200%");

    EXPECT_EQ(NumberUnit::FormatRedeem(1.5f, 10), "$1.50/$10.00");
    EXPECT_EQ(NumberUnit::FormatRedeem(0, 1234567.f), "$0.00/$1234567.00");

    const std::tuple<float, int, const char*> decimals[] = {
        {3.14159f, 2, "3.14"}, {2.999f, 1, "2.9"},      {-2.999f, 1, "-2.9"}, {7.9f, 0, "7"},
        {1.5f, 3, "1.500"},    {3e9f, 0, "2147484000"}, // saturates at 2^31 - 1 (2^31 as a float, 7 digits shown)
    };
    for (auto [v, point, text] : decimals) EXPECT_EQ(NumberUnit::KeepDecimalPoint(v, point), text) << v;
}

TEST(NumberUnitFormat, GeneralKeepsFifteenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {1, "1"},
        {-60, "-60"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {100000000000000, "100000000000000"},
        {1e15, "1E+15"},
        {1.2345678901234568e17, "1.23456789012346E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-300, "1.5E-300"},
        {123.456, "123.456"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(Fmt::General(v), text) << v;
    EXPECT_EQ(Fmt::ZeroHashHash(0.004), "0");
    EXPECT_EQ(Fmt::ZeroHashHash(9.996), "10");
    EXPECT_EQ(Fmt::ZeroCommaZeroZero(7), "007");
}

// Values whose binary form lies just off the decimal one print as the decimal a player reads:
// a double is taken to 15 significant digits first, a float to 7, then rounded half away from zero.
TEST(NumberUnitFormat, BinaryNoiseNeverShows) {
    const std::pair<double, const char*> minified[] = {
        {33.3, "33.3"},
        {95.2, "95.2"},
        {9.037, "9.04"},
        {0.1 + 0.2, "0.3"},
        {-33.300000000000004, "-33.3"}, // negatives are left as they are, then printed the same way
        {0, "0"},
    };
    for (auto [v, text] : minified) EXPECT_EQ(NumberUnit::MinifyFormat(v), text) << v;

    const std::pair<double, const char*> general[] = {
        {123456789012345, "123456789012345"},       // 15 digits: all shown
        {1234567890123456, "1.23456789012346E+15"}, // 16 digits: rounded, and past the fixed range
        {0.123456789012345, "0.123456789012345"},   // 15 significant digits after the point
        {0.1234567890123456, "0.123456789012346"},  // the 16th rounds the 15th
        {999999999999999.9, "1E+15"},               // rounding carries into a new digit
        {-0.1234567890123456, "-0.123456789012346"},
    };
    for (auto [v, text] : general) EXPECT_EQ(Fmt::General(v), text) << v;

    const std::tuple<float, float, const char*> redeem[] = {
        {2.675f, 0, "$2.68/$0.00"}, // 2.67499995... as a float, 2.675000 at 7 digits
        {0.005f, 0, "$0.01/$0.00"}, // 0.00499999989
        {0.015f, 1.005f, "$0.02/$1.01"},
        {-2.675f, -0.004f, "$-2.68/$0.00"},        // a value rounding to zero has no sign
        {-0.0f, 16777217.f, "$0.00/$16777220.00"}, // a float shows 7 digits, the rest as zeros
    };
    for (auto [money, redeemMoney, text] : redeem)
        EXPECT_EQ(NumberUnit::FormatRedeem(money, redeemMoney), text) << money;

    // Doubles take 15 digits first, so a decimal half rounds up too.
    EXPECT_EQ(Fmt::Fixed(2.675, 2), "2.68");
    EXPECT_EQ(Fmt::Fixed(0.125, 2), "0.13");
    EXPECT_EQ(Fmt::Fixed(1.0000000000000049, 2), "1.00");
    EXPECT_EQ(Fmt::Fixed(0.0, 0), "0");
    EXPECT_EQ(Fmt::Fixed(99.995, 2), "100.00");
}

TEST(NumberUnitTable, NamesComeFromTheShippedUnitsTableByPosition) {
    facefall::test::Harness h; // a fresh engine: the table is not loaded yet
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(FACEFALL_SOURCE_DIR "/assets");
    engine::Resources::ClearCache();
    ASSERT_FALSE(NumberUnit::unitList->has_value());
    EXPECT_EQ(NumberUnit::GetNumberUnit(0), "K");
    const auto& rows = NumberUnit::unitList.get();
    ASSERT_TRUE(rows);
    const int last = static_cast<int>(rows->size()) - 1;
    EXPECT_EQ((*rows)[static_cast<size_t>(last)].ID, last);
    EXPECT_NE(NumberUnit::GetNumberUnit(last), "");
    EXPECT_EQ(NumberUnit::GetNumberUnit(last + 1), "");
    EXPECT_EQ(NumberUnit::GetNumberUnit(-1), "");
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
}
