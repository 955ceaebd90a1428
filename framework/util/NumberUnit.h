#pragma once
// Short display texts for numbers: large numbers with a unit suffix ("1.5K", "2.5B",
// "3dr"), durations ("1h 1m"), percentages, money and grouped counts. Every text uses the
// invariant culture, whatever the process locale. The tables are the running engine's.
// Main thread only.

#include "engine/core/EngineLocal.h"

#include <optional>
#include <string>
#include <vector>

namespace KWGameUtil {

/// One row of the units table "CSVTable/Units" (columns "id" and "abbr").
struct NumberUnitModel {
    int ID = 0;
    std::string Name;
};

class NumberUnit {
public:
    static constexpr const char* UNITS_TABLE_PATH = "CSVTable/Units";
    static constexpr int SUFFIX_COUNT = 100;

    /// Rows of the units table in file order; empty (nullopt) until InitNumberUnitModels.
    static inline const engine::EngineLocal<std::optional<std::vector<NumberUnitModel>>> unitList;

    /// Builds the 100 suffixes: entry i stands for 10^(3 (i + 1)), "K" ... "T", "aa" ... "dr".
    static void InitSuffixes();
    /// The suffixes, or null before InitSuffixes.
    static const std::vector<std::string>* Suffixes();

    /// Reads the units table (a broken or missing table leaves the list empty, logged).
    static void InitNumberUnitModels();
    /// Name of the row at position `unit` (not its ID); empty past the end or below 0.
    /// Loads the table on first use.
    static std::string GetNumberUnit(int unit);

    /// `num` over the largest power 10^(3k) not above it, as "0.##", plus its suffix;
    /// below 1000 (or negative, or NaN) `num` in the general format. 999 999 gives "1000K".
    static std::string Minify(double num);
    /// The suffix for `num`, and `num` replaced by its scaled value as the text shows it
    /// (read back as a 32-bit float); below 1000 the empty text and `num` unchanged.
    static std::string GetUnit(double& num);
    /// Minify after rounding to 3 significant digits (halves to even): 999 999 -> "1M".
    static std::string MinifyFormat(double num);
    /// `d` rounded to `digits` significant digits, halves to even; d <= 0 unchanged.
    static double Round(double d, int digits);
    /// Minify after rounding to a whole number and cutting to 3 significant digits.
    static std::string FloorMinifyFormat(double num);
    /// `d` cut down to 3 significant digits; d <= 0 unchanged.
    static double Floor(double d);

    /// Seconds as "1d 1h", "1h 1m" or "1m 30s"; under a minute " 45s"; 0 or less empty.
    static std::string TimeFormat(int time);
    /// As TimeFormat(int) for 64-bit seconds; with hours, seconds follow only if `showSec`.
    static std::string TimeFormat(long long time, bool showSec);
    /// Digit groups separated by blanks: 1234567 -> "1 234 567", 5 -> "5", -1000 -> "-1 000".
    static std::string StoreDiamondTextFormat(int num);
    /// A fraction as a percentage with up to two decimals (halves away from zero): 0.5 -> "50%".
    static std::string PercentageFormat(double percentage);
    /// A fraction as a whole percentage (halves to even): 0.125 -> "12%".
    static std::string PercentageFormatInt(double percentage);
    /// "$1.50/$10.00".
    static std::string FormatRedeem(float money, float redeemMoney);
    /// `value` cut (toward zero) to `point` decimals, shown with `point` decimals.
    static std::string KeepDecimalPoint(float value, int point);

private:
    static inline const engine::EngineLocal<std::optional<std::vector<std::string>>> suffixes;
};

} // namespace KWGameUtil
