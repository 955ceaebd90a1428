/*
 * Turns numbers into short display texts, reshaping the value here and leaving the digits to
 * NumberUnitFormat. A large number takes one path: UnitExponent picks a power of ten, ZeroHashHash
 * prints the scaled value and SuffixFor adds the letters; MinifyFormat and FloorMinifyFormat only
 * trim digits before entering it. The suffixes and the unit rows are held per engine and filled on
 * first need, so callers of the text methods need no set-up call.
 */
#include "framework/util/NumberUnit.h"

#include "engine/assets/Resources.h"
#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"
#include "engine/data/CsvTable.h"
#include "framework/util/NumberUnitFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace KWGameUtil {
namespace {

namespace Fmt = NumberUnitFormat;

// The largest e in 300, 297, ..., 3 with 10^e <= num, or 0 when none fits. Infinity gets
// no unit: "Infinity", not "Infinitydr".
int UnitExponent(double num) {
    if (!std::isfinite(num)) return 0;
    // Going down from the top makes the first hit the largest: 1234567 fails at 10^9 and returns
    // 6. Negative numbers fail every comparison and get 0.
    for (int e = 300; e >= 3; e -= 3)
        if (std::pow(10.0, e) <= num) return e;
    return 0;
}

// The exponent must be a nonzero result of UnitExponent: 3 gives entry 0, "K", and 300 gives entry
// 99, "dr". Callers return early on 0, which would index before the first entry.
const std::string& SuffixFor(int exponent) {
    if (!NumberUnit::Suffixes()) NumberUnit::InitSuffixes(); // harmless to build on demand
    return (*NumberUnit::Suffixes())[static_cast<size_t>(exponent / 3 - 1)];
}

// Shows days with hours, or hours with minutes, and drops what is smaller: 90061 is 1 day, 1 hour,
// 1 minute and 1 second but gives "1d 1h". Negative times have negative remainders, so no test
// passes and the text stays empty.
std::string DayHourMinute(long long time, bool showSecWithHours) {
    const long long days = time / 86400, r = time % 86400;
    const long long hours = r / 3600, r2 = r % 3600;
    const long long minutes = r2 / 60, seconds = r2 % 60;
    std::string out;
    if (time >= 86400) {
        out = std::to_string(days) + "d";
        if (hours > 0) out += " " + std::to_string(hours) + "h";
    } else if (r >= 3600) {
        out = std::to_string(hours) + "h";
        if (minutes > 0) out += " " + std::to_string(minutes) + "m";
        // 3665 gives "1h 1m 5s" with the flag and "1h 1m" without it; under an hour the flag has
        // no effect.
        if (showSecWithHours && seconds > 0) out += " " + std::to_string(seconds) + "s";
    } else {
        if (r2 > 59) out = std::to_string(minutes) + "m";
        if (seconds > 0) out += " " + std::to_string(seconds) + "s";
    }
    return out;
}

} // namespace

void NumberUnit::InitSuffixes() {
    std::vector<std::string> s(SUFFIX_COUNT);
    s[0] = "K";
    s[1] = "M";
    s[2] = "B";
    s[3] = "T";
    const std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    // Three full alphabets start at 4, 30 and 56, and the 18 letters below start at 82, so the
    // last one lands on index 99 and fills SUFFIX_COUNT exactly.
    for (size_t j = 0; j < letters.size(); ++j) {
        s[4 + j] = std::string("a") + letters[j];
        s[30 + j] = std::string("b") + letters[j];
        s[56 + j] = std::string("c") + letters[j];
    }
    const std::string_view lastLetters = "abcdefghijklmnopqr";
    for (size_t j = 0; j < lastLetters.size(); ++j) s[82 + j] = std::string("d") + lastLetters[j];
    suffixes = std::move(s);
}

const std::vector<std::string>* NumberUnit::Suffixes() {
    const auto& s = suffixes.get();
    return s ? &*s : nullptr;
}

void NumberUnit::InitNumberUnitModels() {
    // The list gets a value before loading, so a failed load still counts as done and
    // GetNumberUnit does not try, and log, again on each call. A repeated call starts from an
    // empty list.
    unitList->emplace();
    auto asset = engine::Resources::Load<engine::TextAsset>(UNITS_TABLE_PATH);
    if (!asset) {
        engine::Log::Error(std::string("NumberUnit: no units table at \"") + UNITS_TABLE_PATH + "\"");
        return;
    }
    std::string error;
    auto table = engine::CsvTable::Parse(asset->text, &error);
    if (!table) {
        engine::Log::Error(std::string("NumberUnit: units table \"") + UNITS_TABLE_PATH + "\" is broken: " + error);
        return;
    }
    for (size_t r = 0; r < table->RowCount(); ++r) {
        NumberUnitModel model;
        for (size_t c = 0; c < table->Columns().size(); ++c) {
            const std::string& column = table->Columns()[c];
            const std::string_view field = *table->Get(r, c);
            if (column == "id") {
                auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), model.ID);
                // Checking the end refuses "12x", where from_chars stops after 12 without an
                // error. The row is added all the same, because lookups go by position and
                // dropping it would shift the later ones.
                if (ec != std::errc() || end != field.data() + field.size())
                    engine::Log::Error("NumberUnit: units table row " + std::to_string(r + 1) +
                                       " has an id that is not an integer: \"" + std::string(field) + "\"");
            } else if (column == "abbr") {
                model.Name = std::string(field);
            }
        }
        unitList.get()->push_back(std::move(model));
    }
}

std::string NumberUnit::GetNumberUnit(int unit) {
    if (!unitList->has_value()) InitNumberUnitModels();
    const std::vector<NumberUnitModel>& rows = *unitList.get();
    // The size is made signed before subtracting, so an empty list gives the bound -1 and refuses
    // every unit instead of wrapping to a huge one.
    if (unit < 0 || unit > static_cast<int>(rows.size()) - 1) return {};
    return rows[static_cast<size_t>(unit)].Name;
}

std::string NumberUnit::Minify(double num) {
    const int e = UnitExponent(num);
    if (e == 0) return Fmt::General(num);
    return Fmt::ZeroHashHash(num / std::pow(10.0, e)) + SuffixFor(e);
}

std::string NumberUnit::GetUnit(double& num) {
    const int e = UnitExponent(num);
    if (e == 0) return {};
    // The text is written in the invariant culture, so it is read back in it too.
    const std::string text = Fmt::ZeroHashHash(num / std::pow(10.0, e));
    float scaled = 0;
    // Reading the text back gives the caller the value as displayed: 1234567 becomes "1.23", and
    // num the float nearest to 1.23.
    engine::ParseFloat(text, scaled);
    num = scaled;
    return SuffixFor(e);
}

// Rounding must come before the unit is chosen: it lifts 999999 to 1000000, so UnitExponent
// already sees the next unit.
std::string NumberUnit::MinifyFormat(double num) { return Minify(Round(num, 3)); }

double NumberUnit::Round(double d, int digits) {
    // Written as a negated test so that NaN returns here too, along with the values log10 cannot
    // take.
    if (!(d > 0)) return d;
    // p is the power of ten just above d, which puts the first significant digit right after the
    // point: 1234 gives 10000, then 0.1234, 0.123 for 3 digits, and 1230.
    const double p = std::pow(10.0, std::floor(std::log10(std::fabs(d))) + 1);
    return p * Fmt::RoundHalfEven(d / p, digits);
}

std::string NumberUnit::FloorMinifyFormat(double num) { return Minify(Floor(std::round(num))); }

double NumberUnit::Floor(double d) {
    if (!(d > 0)) return d;
    // p is the place value of the third digit: 12345 gives 100, floor(123.45) is 123, and the
    // result is 12300.
    const double p = std::pow(10.0, std::floor(std::log10(std::fabs(d))) - 2);
    return p * std::floor(d / p);
}

std::string NumberUnit::TimeFormat(int time) { return DayHourMinute(time, false); }

std::string NumberUnit::TimeFormat(long long time, bool showSec) { return DayHourMinute(time, showSec); }

std::string NumberUnit::StoreDiamondTextFormat(int num) {
    // Zero would be padded to "000", and dropping the zeros would leave nothing.
    if (num == 0) return "0";
    // Grouped with at least three digits, commas turned into blanks, then the padding
    // zeros dropped; the sign is kept in front of the digits rather than of the zeros.
    std::string text = Fmt::ZeroCommaZeroZero(std::llabs(static_cast<long long>(num)));
    for (char& c : text)
        if (c == ',') c = ' ';
    text.erase(0, text.find_first_not_of('0'));
    return num < 0 ? "-" + text : text;
}

std::string NumberUnit::PercentageFormat(double percentage) {
    // + 0.0 turns a negative zero into zero: "0%", not "-0%".
    return Fmt::General(Fmt::RoundHalfAwayFromZero(percentage * 100, 2) + 0.0) + "%";
}

// 0.375 becomes 37.5 and then "38%", the even neighbour.
std::string NumberUnit::PercentageFormatInt(double percentage) {
    return Fmt::General(Fmt::RoundHalfEven(percentage * 100, 0) + 0.0) + "%";
}

std::string NumberUnit::FormatRedeem(float money, float redeemMoney) {
    return "$" + Fmt::Fixed(money, 2) + "/$" + Fmt::Fixed(redeemMoney, 2);
}

std::string NumberUnit::KeepDecimalPoint(float value, int point) {
    if (point < 0) point = 0;
    const float a = static_cast<float>(std::pow(10.0, point));
    // Cutting happens on the scaled value, since Fixed alone would round: 1.239 with 2 decimals
    // gives 123.9, then 123 and "1.23".
    const float scaled = value * a;
    // Saturate where the scaled value does not fit 32 bits instead of wrapping.
    int whole = 0;
    // NaN fails both range comparisons and would otherwise reach the cast, which is undefined for
    // it.
    if (std::isnan(scaled))
        whole = 0;
    else if (scaled >= 2147483648.0f)
        whole = INT_MAX;
    else if (scaled <= -2147483648.0f)
        whole = INT_MIN;
    else
        whole = static_cast<int>(scaled);
    const float cut = static_cast<float>(whole) / a;
    return Fmt::Fixed(cut, point);
}

} // namespace KWGameUtil
