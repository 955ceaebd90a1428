/*
 * Counts what happens in play and keeps the counts in a file. The constructor reads the stored
 * record, the event methods raise it in memory and set dirty_, and Write copies it to the file
 * only when that flag is set. A hook run each frame adds the time played. To carry on a stored
 * game, ResumeStoredGame has to come after StartGame, which clears the current game. Daily bests
 * are not in the record but have their own keys in the same file.
 */
#include "game/PlayerStats.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/DailyDeal.h"
#include "game/playfield/PlayRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

using engine::SaveFile;

namespace {
/// The value under `key` held to [lo, hi]; counts a value that was outside.
template <class T>
T Ranged(const SaveFile::Store& values, const char* key, T lo, T hi, int& adjusted) {
    auto it = values.find(key);
    // A missing key is simply 0 and is not counted as adjusted.
    if (it == values.end()) return 0;
    double v = 0;
    if (const auto* i = std::get_if<int32_t>(&it->second)) {
        v = *i;
    } else if (const auto* f = std::get_if<float>(&it->second)) {
        v = *f;
    } else {
        ++adjusted; // not a number
        return 0;
    }
    // A count with a fraction is out of range too, and read as the whole number below.
    const double held = std::clamp(std::is_integral_v<T> ? std::floor(v) : v, double(lo), double(hi));
    // For a count, 2.5 is read as 2 and -3 as 0, and both are counted as adjusted. Working in
    // double keeps every 32-bit integer exact in the comparison.
    if (held != v) ++adjusted;
    return T(held);
}

constexpr int MAX_COUNT = std::numeric_limits<int32_t>::max();
/// Longest game the file may claim, in seconds: far beyond any game, and exact in a float.
constexpr float MAX_SECONDS = 1e9f;

// Stops at the maximum, since going past it would overflow a signed integer.
int Bumped(int count) { return count < MAX_COUNT ? count + 1 : count; }
} // namespace

PlayerStats::PlayerStats(engine::Engine& engine) : engine_(engine), file_(SaveFile::DefaultDirectory(), FILE_NAME) {
    int adjusted = 0;
    record_ = Read(file_.Values(), &adjusted);
    if (adjusted > 0)
        engine::Log::Warning("stats: " + std::to_string(adjusted) + " value" + (adjusted == 1 ? "" : "s") + " of " +
                             file_.FilePath() + " out of range, read as the nearest allowed");
    // Kept apart because StartGame clears the game in the record, and ResumeStoredGame needs it
    // afterwards.
    storedGame_ = record_.game;
    // Game time played: every frame from the first drop on while the game is not over (a
    // held frame has none).
    hook_ = engine_.AddHook(engine::Phase::LateUpdate, [this] {
        const float dt = engine_.deltaTime();
        if (dt <= 0 || !Played() || !inPlay_ || !inPlay_()) return;
        record_.game.seconds = std::min(record_.game.seconds + dt, MAX_SECONDS);
        dirty_ = true;
    });
}

// The hook holds a pointer to this object, so it must not outlive it.
PlayerStats::~PlayerStats() { engine_.RemoveHook(hook_); }

// Needs a running engine, as the pointer is used unchecked.
PlayerStats& PlayerStats::Running() { return engine::Engine::Current()->GetModule<PlayerStats>(); }

void PlayerStats::StartGame() {
    // Must come before the reset, or unsaved counts of the last game would be lost. The reset
    // itself does not set dirty_, so the file keeps the last game until something happens in the
    // new one.
    Write();
    record_.game = {};
}

void PlayerStats::ResumeStoredGame() {
    record_.game = storedGame_;
    dirty_ = true;
}

bool PlayerStats::Played() const { return record_.game.drops > 0 || record_.game.merges > 0; }

void PlayerStats::OnPiece(int level) {
    level = std::clamp(level, 0, PlayRules::MAX_EMOJI_INDEX);
    // The copy shows whether either maximum rose. A level noted before the first drop stays in
    // memory and is written once that drop sets dirty_.
    const StatsRecord before = record_;
    record_.game.highestLevel = std::max(record_.game.highestLevel, level);
    record_.allGames.highestLevel = std::max(record_.allGames.highestLevel, level);
    // A game nobody has played yet (its first piece waits) is nothing to write.
    if (!(record_ == before) && Played()) dirty_ = true;
}

void PlayerStats::OnDrop() {
    record_.game.drops = Bumped(record_.game.drops);
    // The first drop is what makes a game count as played. A resumed game that already has drops
    // goes on from its old number and is not counted again.
    if (record_.game.drops == 1) record_.allGames.gamesPlayed = Bumped(record_.allGames.gamesPlayed);
    dirty_ = true;
}

void PlayerStats::OnMerge(int chainMerges) {
    record_.game.merges = Bumped(record_.game.merges);
    record_.allGames.totalMerges = Bumped(record_.allGames.totalMerges);
    // A merge is a chain of at least one, even if a smaller number is passed.
    record_.game.bestCombo = std::max(record_.game.bestCombo, std::max(chainMerges, 1));
    dirty_ = true;
}

bool PlayerStats::Write() {
    if (!dirty_) return true;
    dirty_ = false;
    // Replaces only the record's own keys, so the daily bests in the same file stay.
    for (auto& [key, value] : Values(record_)) file_.SaveValue(key, value);
    return file_.Flush();
}

StatsRecord PlayerStats::Read(const SaveFile::Store& values, int* adjusted) {
    int n = 0;
    const int top = PlayRules::MAX_EMOJI_INDEX;
    StatsRecord r;
    r.allGames.gamesPlayed = Ranged(values, GAMES_PLAYED, 0, MAX_COUNT, n);
    r.allGames.highestLevel = Ranged(values, HIGHEST_LEVEL_EVER, 0, top, n);
    r.allGames.totalMerges = Ranged(values, TOTAL_MERGES, 0, MAX_COUNT, n);
    r.game.highestLevel = Ranged(values, GAME_HIGHEST_LEVEL, 0, top, n);
    r.game.bestCombo = Ranged(values, GAME_BEST_COMBO, 0, MAX_COUNT, n);
    r.game.merges = Ranged(values, GAME_MERGES, 0, MAX_COUNT, n);
    r.game.drops = Ranged(values, GAME_DROPS, 0, MAX_COUNT, n);
    r.game.seconds = Ranged(values, GAME_SECONDS, 0.f, MAX_SECONDS, n);
    if (adjusted) *adjusted = n;
    return r;
}

SaveFile::Store PlayerStats::Values(const StatsRecord& r) {
    return {{GAMES_PLAYED, r.allGames.gamesPlayed},
            {HIGHEST_LEVEL_EVER, r.allGames.highestLevel},
            {TOTAL_MERGES, r.allGames.totalMerges},
            {GAME_HIGHEST_LEVEL, r.game.highestLevel},
            {GAME_BEST_COMBO, r.game.bestCombo},
            {GAME_MERGES, r.game.merges},
            {GAME_DROPS, r.game.drops},
            {GAME_SECONDS, r.game.seconds}};
}

std::map<std::string, int> PlayerStats::DailyBests() const {
    std::map<std::string, int> bests;
    const std::string prefix = DAILY_PREFIX;
    for (const auto& [key, value] : file_.Values()) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        const auto date = DailyDeal::ParseDate(std::string_view(key).substr(prefix.size()));
        const auto* score = std::get_if<int32_t>(&value);
        // Both a valid date and a whole score of 0 or more are needed for an entry.
        if (date && score && *score >= 0) bests[*date] = *score;
    }
    return bests;
}

bool PlayerStats::RecordDaily(const std::string& date, int score) {
    const long long day = DailyDeal::DayNumber(date);
    // DailyBests returns a separate map, so keys can be deleted from the file during the loop.
    // Days later than the given date give a negative difference and are kept.
    for (const auto& [kept, best] : DailyBests())
        if (day - DailyDeal::DayNumber(kept) >= DailyDeal::KEPT_DAYS) file_.DeleteKey(DAILY_PREFIX + kept);
    const std::string key = DAILY_PREFIX + date;
    // The test for the key lets a first score of 0 be stored, which the comparison alone would
    // refuse, as 0 is not below 0.
    if (!file_.HasKey(key) || file_.Load<int>(key, 0) < score) file_.Save(key, score);
    // The record may be unchanged, and Write would then return without flushing the daily keys.
    dirty_ = true;
    return Write();
}
