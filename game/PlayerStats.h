#pragma once
// The player's statistics, kept in stats.json beside the save file and written the way the
// save is (engine::SaveFile: a temporary file of its own, sync, rename, folder sync, under
// the folder's lock). This game: the highest face, the biggest combo, merges, drops and
// the game time played; all games: games played, the highest face ever and the merges of
// every game (the best score is the save's). An engine module, read when first asked for;
// the play controller tells it what happens, and it is written at the end of a game, when
// the pause screen opens, when the game goes unseen and when it quits. A file that cannot
// be read is set aside with one error line and the counts start from zero.
//
//   PlayerStats::Running().Game().merges;

#include "engine/data/SaveFile.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace engine {
class Engine;
}

/// What one game has done so far.
struct GameStats {
    /// Highest level of a piece built in this game (spawned or merged); 0 before the first.
    int highestLevel = 0;
    /// Most merges that followed one drop (the combo counter's last number).
    int bestCombo = 0;
    int merges = 0;
    int drops = 0;
    /// Game time from the first drop on while the game was not over, in seconds (a pause
    /// holds it).
    float seconds = 0;
    bool operator==(const GameStats&) const = default;
};

/// What every game together has done, the one under way included.
struct AllGamesStats {
    /// Games in which at least one piece was dropped.
    int gamesPlayed = 0;
    int highestLevel = 0;
    int totalMerges = 0;
    bool operator==(const AllGamesStats&) const = default;
};

struct StatsRecord {
    GameStats game;
    AllGamesStats allGames;
    bool operator==(const StatsRecord&) const = default;
};

class PlayerStats {
public:
    static constexpr const char* FILE_NAME = "stats.json";
    // Keys in the file.
    static constexpr const char* GAMES_PLAYED = "gamesPlayed";
    static constexpr const char* HIGHEST_LEVEL_EVER = "highestLevelEver";
    static constexpr const char* TOTAL_MERGES = "totalMerges";
    static constexpr const char* GAME_HIGHEST_LEVEL = "gameHighestLevel";
    static constexpr const char* GAME_BEST_COMBO = "gameBestCombo";
    static constexpr const char* GAME_MERGES = "gameMerges";
    static constexpr const char* GAME_DROPS = "gameDrops";
    static constexpr const char* GAME_SECONDS = "gameSeconds";

    /// Key prefix of a day's best daily score: "daily.2027-01-04".
    static constexpr const char* DAILY_PREFIX = "daily.";

    explicit PlayerStats(engine::Engine& engine);
    /// The running engine's statistics.
    static PlayerStats& Running();
    ~PlayerStats();
    PlayerStats(const PlayerStats&) = delete;
    PlayerStats& operator=(const PlayerStats&) = delete;

    const GameStats& Game() const { return record_.game; }
    const AllGamesStats& AllGames() const { return record_.allGames; }
    /// The game the file held when it was read (the last game of the run that wrote it).
    const GameStats& StoredGame() const { return storedGame_; }

    /// Whether game time counts now, asked every frame from the first drop on: the play
    /// controller's (a game screen, and the game not over). Nothing counts without one.
    void CountSecondsWhile(std::function<bool()> inPlay) { inPlay_ = std::move(inPlay); }
    /// A new game begins (start-up, restart): writes what changed, then this game's counts
    /// start from zero.
    void StartGame();
    /// Carries on the game the file held (a game in progress brought back from a kept file).
    void ResumeStoredGame();
    /// A piece of `level` was built (a spawn or a merge).
    void OnPiece(int level);
    void OnDrop();
    /// A merge was made, the `chainMerges`-th since the last spawn (its piece is an OnPiece).
    void OnMerge(int chainMerges);
    /// Writes the file when the play changed anything since it was read or last written (a
    /// run in which nothing was dropped writes nothing); false (and one error line, as for
    /// the save) when it could not be written.
    bool Write();
    /// The best score of each day's deal the file keeps, by day ("2027-01-04"); keys that are
    /// no date, or values that are no score, are left out.
    std::map<std::string, int> DailyBests() const;
    /// A daily game of `date` ended with `score`: it becomes the day's best when it beats
    /// it, days DailyDeal::KEPT_DAYS or more before `date` go, and the file is written.
    /// False (and one error line, as for the save) when it could not be written.
    bool RecordDaily(const std::string& date, int score);
    /// This game has had a drop or a merge.
    bool Played() const;

    /// The record a file's values give: missing keys are 0, levels held to 0..21 and counts
    /// and seconds to 0 and above; `adjusted` (if given) counts the values that were out of
    /// range.
    static StatsRecord Read(const engine::SaveFile::Store& values, int* adjusted = nullptr);
    /// A record's values under the file's keys (Read gives the record back).
    static engine::SaveFile::Store Values(const StatsRecord& record);

private:
    engine::Engine& engine_;
    engine::SaveFile file_;
    StatsRecord record_;
    GameStats storedGame_;
    int hook_ = 0;
    bool dirty_ = false;
    std::function<bool()> inPlay_;
};
