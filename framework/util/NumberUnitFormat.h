#pragma once
// The .NET number formats NumberUnit's texts are defined by, written out for the invariant
// culture ("." as decimal mark, "," as group separator, "-" as sign, "NaN", "Infinity").

#include <string>

namespace KWGameUtil::NumberUnitFormat {

/// "G" for a double: the shortest text that reads back as the same double; scientific
/// ("1E+15", "1.5E-05") when the decimal exponent is past 15 digits or below -4.
std::string General(double value);
/// Custom "0.##": at most two decimals, no trailing zeros, no grouping. As .NET does, the
/// value is first taken to 15 significant digits, then rounded half away from zero.
std::string ZeroHashHash(double value);
/// "F<decimals>": fixed decimals, rounded from the exact binary value, exact ties to even.
std::string Fixed(double value, int decimals);
/// Custom "0,00": at least three digits, groups of three separated by ",".
std::string ZeroCommaZeroZero(long long value);

/// Math.Round(value, digits) (halves to the even neighbour), computed as .NET does:
/// scale by 10^digits, round, scale back.
double RoundHalfEven(double value, int digits);
/// Math.Round(value, digits, MidpointRounding.AwayFromZero).
double RoundHalfAwayFromZero(double value, int digits);

} // namespace KWGameUtil::NumberUnitFormat
