#pragma once
// Today's deal: a game whose levels come from a seed made from the UTC date alone, so every
// player gets the same opening and the same sequence of levels that day, on every platform
// and build. The seed is FNV-1a (64 bits) over the date's ten ASCII characters
// "YYYY-MM-DD"; the game's own dealer (a RandomSource seeded with it) draws only the levels,
// so what the player does (merges, splashes) never changes which levels come.
//
//   DailyDeal::Seed("2027-01-04");            // the same number everywhere
//   DailyDeal::Running().Today();             // "2027-01-04": UTC now, or the run's fixed day
//
// An engine module: the run's fixed day (--daily, or a replayed record's) and the day the
// first game of the run is dealt for.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

class DailyDeal {
public:
    /// Days a daily best is kept in the statistics, today included.
    static constexpr int KEPT_DAYS = 30;
    /// The earliest and latest years a date may name: four digits, and a calendar the
    /// C library's day count reaches everywhere.
    static constexpr int FIRST_YEAR = 2000, LAST_YEAR = 9999;

    explicit DailyDeal(engine::Engine&) {}
    static DailyDeal& Running();

    /// The seed of a date's deal: FNV-1a 64 over its characters.
    static uint64_t Seed(std::string_view date);
    /// `text` when it is a date of the calendar written YYYY-MM-DD (2027-02-29 is not).
    static std::optional<std::string> ParseDate(std::string_view text);
    /// The UTC date at `when` as YYYY-MM-DD.
    static std::string UtcDate(std::time_t when);
    /// Days from 1970-01-01 to a date of ParseDate's form (negative before it).
    static long long DayNumber(std::string_view date);

    /// The day a daily game begun now is dealt for: the run's fixed day, else the UTC date.
    std::string Today() const;
    /// Fixes the day for the rest of the run (--daily, a replayed record).
    void FixToday(std::string date) { fixedToday_ = std::move(date); }
    /// The day the run's first game is dealt for; empty: the first game is a normal one.
    const std::string& LaunchDate() const { return launchDate_; }
    void SetLaunchDate(std::string date) { launchDate_ = std::move(date); }

    /// The text the result screen's Share button last handed out (the state dump shows it).
    const std::string& LastShared() const { return lastShared_; }
    void NoteShared(std::string text) { lastShared_ = std::move(text); }

private:
    std::optional<std::string> fixedToday_;
    std::string lastShared_;
    std::string launchDate_;
};
