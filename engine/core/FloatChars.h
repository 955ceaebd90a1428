#pragma once
// Floating-point numbers to and from text in the C locale, as std::to_chars and
// std::from_chars do. Where the standard library lacks their floating-point overloads (the
// web build's), the same answers come from snprintf and strtof.

#include <string>
#include <string_view>

namespace engine {

/// The shortest decimal text that reads back as the same float ("0.1" for 0.1f).
std::string ShortestFloatText(float value);
/// The shortest decimal text that reads back as the same double ("0.1" for 0.1).
std::string ShortestDoubleText(double value);
/// `value` in scientific notation with `decimals` digits after the point, rounded from its
/// exact binary value ("1.2346e+04" for 12345.6 with 4).
std::string ScientificText(double value, int decimals);
/// Reads a float from the whole of `text` ("12.5", "-3e2"); false (and `out` unchanged)
/// unless the text is exactly one number.
bool ParseFloat(std::string_view text, float& out);

/// The snprintf and strtof forms of the three, used where the standard library has no
/// floating-point to_chars; exposed so tests can hold them to the standard library's answers.
namespace FloatCharsFallback {
std::string ShortestFloatText(float value);
std::string ShortestDoubleText(double value);
std::string ScientificText(double value, int decimals);
bool ParseFloat(std::string_view text, float& out);
} // namespace FloatCharsFallback

} // namespace engine
