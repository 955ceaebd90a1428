// The statistics as a player builds them: drops and a chain of merges on the field, kept in
// stats.json for the next run, and what a damaged file gives.
#include "support/LogCapture.h"
#include "support/game/GameFixture.h"

#include "engine/core/Input.h"
#include "engine/data/SaveFile.h"
#include "game/GameState.h"
#include "game/PlayerStats.h"
#include "game/playfield/GameViewController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace engine;
using facefall::test::GameFixture;
using facefall::test::LogCapture;
using Json = nlohmann::json;

namespace {
// The height of the centre of a piece of radius `r` that lies on the floor at y = -800; Rest(68)
// is -732.
float Rest(float r) { return -800 + r; }

// The whole file with its white space kept; one that cannot be opened gives an empty string.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Two drops apart, then a chain of three merges after one spawn (2+2 → 3, +3 → 4, +4 → 5);
/// the game time of the first drop.
double PlayAChain(GameFixture& f) {
    f.h().RunFor(0.3);
    // The two drops land 680 px apart, to the left and right of the middle, so they neither meet
    // each other nor touch the chain built there.
    f.DropAt(200);
    // Taken once DropAt() has returned, so that frames it may run itself are not counted as played
    // time.
    const double firstDrop = f.h().time();
    f.h().RunFor(0.8);
    f.DropAt(880);
    f.h().RunFor(0.8);
    // The pile is built from the bottom up, with time to settle between. The 4 lies on the floor
    // at -732 and the 3 touches it from above at -605 (68 + 59 higher). Different levels do not
    // merge, so nothing happens until the pair of 2s comes.
    f.Spawn(4, {0, Rest(68), 0});
    f.h().RunFor(0.5);
    f.Spawn(3, {0, Rest(68) + 68 + 59, 0});
    f.h().RunFor(0.5);
    // The combo starts afresh here, so a best combo of 3 can only come from the three merges that
    // follow.
    f.game().combo = 1;
    f.game().mergeCount = 0;
    f.Spawn(2, {0, Rest(68) + 68 + 117 + 60, 0});
    f.Spawn(2, {0, Rest(68) + 68 + 117 + 170, 0});
    f.h().RunFor(2.0);
    return firstDrop;
}
} // namespace

TEST(PlayerStats, AGameIsCountedAsPlayedAndKeptForTheNextRun) {
    std::string kept;
    {
        // The first run ends with this block, and only the text in `kept` goes on to the second,
        // as a file would between two starts of the game.
        GameFixture f;
        EXPECT_FALSE(std::filesystem::exists(f.saveDir() / PlayerStats::FILE_NAME)) << "nothing to keep yet";
        const double firstDrop = PlayAChain(f);
        const double played = f.h().time() - firstDrop;
        const Json stats = GameState::Build()["stats"];
        EXPECT_EQ(stats["game"]["merges"], 3);
        EXPECT_EQ(stats["game"]["bestCombo"], 3);
        // The four spawned pieces are no drops; only the two DropAt() calls count.
        EXPECT_EQ(stats["game"]["drops"], 2);
        EXPECT_EQ(stats["game"]["highestLevel"], 5);
        // The tolerance of 0.05 s is three frames at 60 a second.
        EXPECT_NEAR(stats["game"]["seconds"].get<double>(), played, 0.05) << "from the first drop on";
        EXPECT_EQ(stats["allGames"]["gamesPlayed"], 1) << "counted once, at the first drop";
        EXPECT_EQ(stats["allGames"]["totalMerges"], 3);
        EXPECT_EQ(stats["allGames"]["highestLevel"], 5);

        f.h().Key(Key::Pause, true);
        f.h().Key(Key::Pause, false);
        f.h().Step();
        kept = Read(f.saveDir() / PlayerStats::FILE_NAME);
        auto file = SaveFile::Parse(kept);
        ASSERT_TRUE(file) << "the pause writes the file";
        // The text is read back apart from the running module, so the comparison shows what was
        // written and not what is in memory.
        EXPECT_EQ(PlayerStats::Read(*file).allGames, PlayerStats::Running().AllGames());
        EXPECT_EQ(PlayerStats::Read(*file).game.merges, 3);
    }
    GameFixture again({.statsJson = kept});
    const Json stats = GameState::Build()["stats"];
    EXPECT_EQ(stats["allGames"]["gamesPlayed"], 1);
    EXPECT_EQ(stats["allGames"]["totalMerges"], 3);
    EXPECT_EQ(stats["allGames"]["highestLevel"], 5);
    EXPECT_EQ(stats["game"]["merges"], 0) << "a new game";
    EXPECT_EQ(stats["game"]["highestLevel"], 1) << "its first piece";
    EXPECT_EQ(PlayerStats::Running().StoredGame().merges, 3) << "the game the file held is still at hand";

    again.h().RunFor(0.3);
    // A game is counted at its first drop, so without this one the file would still say one game
    // and not 1 + 1.
    again.DropAt(540);
    again.h().RunFor(0.8);
    again.game().RestartGame(); // the end of a game writes the file
    auto file = SaveFile::Parse(Read(again.saveDir() / PlayerStats::FILE_NAME));
    ASSERT_TRUE(file);
    EXPECT_EQ(PlayerStats::Read(*file).allGames.gamesPlayed, 2);
    EXPECT_EQ(PlayerStats::Read(*file).game.drops, 1) << "the game that ended";
}

TEST(PlayerStats, AGameOverWritesTheFile) {
    GameFixture f;
    f.h().RunFor(0.3);
    f.DropAt(540);
    f.h().RunFor(0.8);
    f.game().SetGameOver(true);
    // No frame runs between the game over and this read, so the file has to be written within
    // SetGameOver() itself.
    auto file = SaveFile::Parse(Read(f.saveDir() / PlayerStats::FILE_NAME));
    ASSERT_TRUE(file);
    EXPECT_EQ(PlayerStats::Read(*file).game.drops, 1);
    const float seconds = PlayerStats::Running().Game().seconds;
    f.h().RunFor(1.0);
    // Exact equality is meant: not even one frame's time may be added.
    EXPECT_EQ(PlayerStats::Running().Game().seconds, seconds) << "no time counts while the game is over";
}

TEST(PlayerStats, ADamagedFileGivesZerosAndOneMessage) {
    // `allGames` lists games played, highest level and total merges. Text that is no JSON object
    // is given up whole with one error. In a readable object each bad value is mended alone, -4 to
    // 0, 99 to 21, 2.5 to 2, and a single warning covers them all.
    struct Case {
        const char* file;
        int errors, warnings;
        AllGamesStats allGames;
    } cases[] = {
        // The game's first piece is level 1.
        {"{\"gamesPlayed\": 4, ", 1, 0, {0, 1, 0}},
        {"[4, 5]", 1, 0, {0, 1, 0}},
        {"\x89PNG\r\n", 1, 0, {0, 1, 0}},
        {R"({"gamesPlayed": -4, "highestLevelEver": 99, "totalMerges": 12})", 0, 1, {0, 21, 12}},
        {R"({"gamesPlayed": "many", "totalMerges": 2.5})", 0, 1, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Made before the fixture, since the file is read, and complained about, while the game
        // starts.
        LogCapture log;
        GameFixture f({.statsJson = c.file});
        EXPECT_EQ(PlayerStats::Running().AllGames(), c.allGames);
        EXPECT_EQ(PlayerStats::Running().Game().merges, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << log.Problems();
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << log.Problems();
        if (c.errors + c.warnings > 0) {
            EXPECT_NE(log.Problems().find("stats.json"), std::string::npos);
        }
    }
}

TEST(PlayerStats, ReadHoldsEveryValueInRangeAndStoreGivesItBack) {
    StatsRecord r;
    r.game = {.highestLevel = 12, .bestCombo = 4, .merges = 30, .drops = 41, .seconds = 95.5f};
    r.allGames = {.gamesPlayed = 3, .highestLevel = 14, .totalMerges = 99};
    // -1 is a count Read() cannot give, so the 0 below shows that it was really set.
    int adjusted = -1;
    auto written = SaveFile::Parse(SaveFile::Serialize(PlayerStats::Values(r)));
    ASSERT_TRUE(written);
    EXPECT_EQ(PlayerStats::Read(*written, &adjusted), r);
    EXPECT_EQ(adjusted, 0);

    auto bad = SaveFile::Parse(R"({"gameSeconds": -3.5, "gameHighestLevel": 22, "gameDrops": 2147483647,
                                   "gameMerges": 1e30, "highestLevelEver": 0})");
    ASSERT_TRUE(bad);
    const StatsRecord held = PlayerStats::Read(*bad, &adjusted);
    EXPECT_EQ(held.game.seconds, 0.f);
    EXPECT_EQ(held.game.highestLevel, 21);
    EXPECT_EQ(held.game.drops, 2147483647);
    EXPECT_EQ(held.game.merges, 2147483647);
    EXPECT_EQ(held.allGames.highestLevel, 0);
    // Counted are the seconds, the level of 22 and the merges of 1e30. The drops sit exactly on
    // the largest int and a highest level ever of 0 is allowed, so both pass untouched, and keys
    // the file lacks are not counted either.
    EXPECT_EQ(adjusted, 3);
}
