#include "framework/util/NumberUnitFormat.h"

#include "engine/core/FloatChars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace KWGameUtil::NumberUnitFormat {
namespace {

// Significant digits the runtime keeps before formatting a double, and a float.
constexpr int GENERAL_DOUBLE_DIGITS = 15;
constexpr int FLOAT_DIGITS = 7;

// Decimal digits d1 d2 ... and exponent: value = 0.d1d2... x 10^scale (the .NET "scale").
struct Digits {
    std::string digits; // no leading zeros; empty for zero
    int scale = 0;
};

// From a "d.ddddde[+-]xx" text as to_chars writes it.
Digits FromScientific(std::string_view text) {
    Digits d;
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') d.digits += c;
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.scale = d.digits.empty() ? 0 : exponent + 1;
    return d;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// The magnitude's first `significant` digits, rounded from its exact binary value.
Digits SignificantDigits(double magnitude, int significant) {
    return FromScientific(engine::ScientificText(magnitude, significant - 1));
}

// Keeps the digits before position `cut` (counted from the first digit), rounding half away
// from zero on the digit text, and drops trailing zeros.
void RoundDigitsAt(Digits& d, int cut) {
    if (cut < 0) {
        d.digits.clear();
    } else if (cut < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[static_cast<size_t>(cut)] >= '5';
        d.digits.resize(static_cast<size_t>(cut));
        if (up) {
            int i = cut - 1;
            while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++d.digits[static_cast<size_t>(i)];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.scale;
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// Integer and fraction digit texts of 0.d1d2... x 10^scale, the fraction as short as the digits allow.
void SplitDigits(const Digits& d, std::string& intPart, std::string& fracPart) {
    if (d.scale <= 0) {
        intPart = "0";
        fracPart = d.digits.empty() ? "" : std::string(static_cast<size_t>(-d.scale), '0') + d.digits;
    } else if (static_cast<int>(d.digits.size()) <= d.scale) {
        intPart = d.digits + std::string(static_cast<size_t>(d.scale) - d.digits.size(), '0');
        fracPart.clear();
    } else {
        intPart = d.digits.substr(0, static_cast<size_t>(d.scale));
        fracPart = d.digits.substr(static_cast<size_t>(d.scale));
    }
}

// "F<decimals>" after taking the value to `significant` digits, as the runtime does.
std::string FixedFromDigits(double value, int decimals, int significant) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, 99);
    Digits d = SignificantDigits(std::fabs(value), significant);
    RoundDigitsAt(d, d.scale + decimals);
    std::string intPart, fracPart;
    SplitDigits(d, intPart, fracPart);
    fracPart.resize(static_cast<size_t>(decimals), '0');
    // A value that rounds to zero loses its sign: "0.00", never "-0.00".
    std::string out = std::signbit(value) && !d.digits.empty() ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}

} // namespace

std::string General(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const bool negative = std::signbit(value);
    Digits d = SignificantDigits(std::fabs(value), GENERAL_DOUBLE_DIGITS);
    std::string out = negative ? "-" : "";
    if (d.digits.empty()) return out + "0";

    if (d.scale > GENERAL_DOUBLE_DIGITS || d.scale < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        const int exponent = d.scale - 1;
        out += exponent < 0 ? "E-" : "E+";
        std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2) e = "0" + e;
        return out + e;
    }
    std::string intPart, fracPart;
    SplitDigits(d, intPart, fracPart);
    out += intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out;
}

std::string ZeroHashHash(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const bool negative = std::signbit(value);
    Digits d = SignificantDigits(std::fabs(value), GENERAL_DOUBLE_DIGITS);
    RoundDigitsAt(d, d.scale + 2);
    if (d.digits.empty()) return "0";
    std::string intPart, fracPart;
    SplitDigits(d, intPart, fracPart);
    std::string out = negative ? "-" : "";
    out += intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out;
}

std::string Fixed(double value, int decimals) { return FixedFromDigits(value, decimals, GENERAL_DOUBLE_DIGITS); }

std::string Fixed(float value, int decimals) { return FixedFromDigits(value, decimals, FLOAT_DIGITS); }

std::string ZeroCommaZeroZero(long long value) {
    const bool negative = value < 0;
    // Through unsigned so the most negative value has a magnitude.
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

double RoundHalfEven(double value, int digits) {
    const double power = std::pow(10.0, digits);
    // Beyond 2^52 every double is already whole; .NET returns such values unchanged.
    if (std::fabs(value) >= 1e16) return value;
    return std::nearbyint(value * power) / power;
}

double RoundHalfAwayFromZero(double value, int digits) {
    const double power = std::pow(10.0, digits);
    if (std::fabs(value) >= 1e16) return value;
    return std::round(value * power) / power;
}

} // namespace KWGameUtil::NumberUnitFormat
