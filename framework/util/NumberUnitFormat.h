#pragma once
// The .NET number formats NumberUnit's texts are defined by, written out for the invariant
// culture ("." as decimal mark, "," as group separator, "-" as sign, "NaN", "Infinity").

#include <string>

namespace KWGameUtil::NumberUnitFormat {

/// "G" for a double: at most 15 significant digits (rounded), no trailing zeros; scientific
/// ("1E+15", "1.5E-05") when the decimal exponent is 15 or more, or below -4.
std::string General(double value);
/// Custom "0.##": at most two decimals, no trailing zeros, no grouping. As .NET does, the
/// value is first taken to 15 significant digits, then rounded half away from zero.
std::string ZeroHashHash(double value);
/// "F<decimals>": fixed decimals. The value is first taken to 15 significant digits (a float
/// to 7), then rounded half away from zero: Fixed(2.675f, 2) is "2.68". A value that rounds
/// to zero prints without a sign.
std::string Fixed(double value, int decimals);
std::string Fixed(float value, int decimals);
/// Custom "0,00": at least three digits, groups of three separated by ",".
std::string ZeroCommaZeroZero(long long value);

/// Math.Round(value, digits) (halves to the even neighbour), computed as .NET does:
/// scale by 10^digits, round, scale back.
double RoundHalfEven(double value, int digits);
/// Math.Round(value, digits, MidpointRounding.AwayFromZero).
double RoundHalfAwayFromZero(double value, int digits);

} // namespace KWGameUtil::NumberUnitFormat
