/*
 * Turns a calendar day into the number that seeds its deal, and checks, counts and prints such
 * days. DayNumber reads its text without checking it, so it relies on ParseDate having accepted
 * the date first. Today prefers the run's fixed day and reads the clock only without one.
 */
#include "game/DailyDeal.h"

#include "engine/core/Engine.h"

#include <cstdio>

DailyDeal& DailyDeal::Running() { return engine::Engine::Current()->GetModule<DailyDeal>(); }

uint64_t DailyDeal::Seed(std::string_view date) {
    constexpr uint64_t FNV_OFFSET = 14695981039346656037ull, FNV_PRIME = 1099511628211ull;
    uint64_t h = FNV_OFFSET;
    for (const char c : date) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would change the seed between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= FNV_PRIME;
    }
    return h;
}

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : DAYS[m - 1];
}

bool Digits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

int Number(std::string_view s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}
} // namespace

std::optional<std::string> DailyDeal::ParseDate(std::string_view t) {
    // The length is checked first, so the indexing and substr calls after it stay in range.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    if (!Digits(t.substr(0, 4)) || !Digits(t.substr(5, 2)) || !Digits(t.substr(8, 2))) return std::nullopt;
    const int y = Number(t.substr(0, 4)), m = Number(t.substr(5, 2)), d = Number(t.substr(8, 2));
    // The month is tested before DaysIn, which uses it as an array index.
    if (y < FIRST_YEAR || y > LAST_YEAR || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) return std::nullopt;
    return std::string(t);
}

long long DailyDeal::DayNumber(std::string_view date) {
    // Days from the civil date (Howard Hinnant's days_from_civil).
    int y = Number(date.substr(0, 4));
    const int m = Number(date.substr(5, 2)), d = Number(date.substr(8, 2));
    // Years are counted from March, which puts the leap day last: 1970-01-01 becomes year 1969,
    // day 306, and the final sum is 719468 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string DailyDeal::UtcDate(std::time_t when) {
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &when);
#else
    gmtime_r(&when, &utc);
#endif
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

std::string DailyDeal::Today() const { return fixedToday_ ? *fixedToday_ : UtcDate(std::time(nullptr)); }
