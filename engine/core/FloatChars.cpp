/*
 * Converts floats and doubles to text and back, by one of two routes picked at compile time. With
 * floating-point charconv support the public functions call to_chars and from_chars directly;
 * otherwise they forward to FloatCharsFallback, which is compiled in both cases. No state is kept
 * between calls.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The library defines the feature macro only once its floating-point overloads exist, and it comes
// from <charconv>, so this test has to follow that include.
#define FACEFALL_FLOAT_TO_CHARS 1
#endif

namespace engine {

namespace FloatCharsFallback {

std::string ShortestFloatText(float value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // At most 9 significant digits tell any two floats apart; take the fewest that read back.
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string ShortestDoubleText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // At most 17 significant digits tell any two doubles apart.
    char buf[40];
    // The sum 0.1 + 0.2 runs to the last round: 16 digits read back as 0.3, and 17 give
    // 0.30000000000000004.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

std::string ScientificText(double value, int decimals) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*e", decimals, value);
    // snprintf returns the length it wanted, which may exceed the buffer, so the copy is capped at
    // the 63 characters before the terminator.
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

bool ParseFloat(std::string_view text, float& out) {
    // strtof also takes leading blanks, a '+' sign and hexadecimal; from_chars takes none.
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return false;
    // strtof needs a terminated string, which a string_view does not promise.
    const std::string s(text);
    char* end = nullptr;
    // strtof leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

} // namespace FloatCharsFallback

#ifdef FACEFALL_FLOAT_TO_CHARS

std::string ShortestFloatText(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string ShortestDoubleText(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string ScientificText(double value, int decimals) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, decimals);
    // The result is empty when the text does not fit in 64 characters.
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

bool ParseFloat(std::string_view text, float& out) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing "12.5x" succeeds but stops at the x, so the end position must be checked as well as
    // the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

#else

std::string ShortestFloatText(float value) { return FloatCharsFallback::ShortestFloatText(value); }
std::string ShortestDoubleText(double value) { return FloatCharsFallback::ShortestDoubleText(value); }
std::string ScientificText(double value, int decimals) { return FloatCharsFallback::ScientificText(value, decimals); }
bool ParseFloat(std::string_view text, float& out) { return FloatCharsFallback::ParseFloat(text, out); }

#endif

} // namespace engine
