// Today's deal as players meet it: one day deals every player the same levels whatever the
// seed and whatever they do, another day deals others, and the day's result is kept apart
// from the best score.
#include "screens/ScreenDriver.h"

#include "game/DailyDeal.h"
#include "game/GameState.h"
#include "game/PlayerStats.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayfieldAccess.h"
#include "game/screens/DailyResult.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {
const std::string kFinish = ViewName::GAME_FINISH_VIEW;
const std::string kPause = ViewName::PAUSE_VIEW;

/// The levels of the first `drops` pieces the game spawns, dropping each at a place of its
/// own (`spread` px apart from the middle) so that different runs merge differently.
std::vector<int> DealtLevels(GameFixture& f, int drops, float spread) {
    // `spread` is multiplied by -2, 0, 2, -1, 1 over and over, since (i * 7) % 5 runs 0, 2, 4, 1,
    // 3. A spread of 40 drops at 460, 540, 620, 500, 580 and one of 110 at 320, 540, 760, 430,
    // 650, so two runs pile up and merge differently.
    std::vector<int> levels;
    for (int i = 0; i < drops; ++i) {
        // The level is read before the drop, while the piece is still the current one; 0 marks a
        // turn that had no piece to drop.
        levels.push_back(f.game().CurrentEmoji() ? f.game().CurrentEmoji()->emojiIndex : 0);
        f.DropAt(540 + spread * float((i * 7) % 5 - 2));
        // The wait lets the next piece appear before the next turn reads its level.
        f.h().RunFor(0.6);
        // A lost game ends the list early, so it can be shorter than `drops`.
        if (f.game().IsGameOver()) break;
    }
    return levels;
}

/// What the game screen's daily label shows; empty while it is hidden.
std::string DailyTag(GameFixture& f) {
    // A label that is gone gives "<missing>", not the empty text of a hidden one, so a check for
    // "" cannot pass because the path no longer exists.
    TextLabel* label = playfield::ComponentAt<TextLabel>(f.game().ViewRoot(), "DailyTag");
    if (!label) return "<missing>";
    return label->gameObject().activeInHierarchy() ? label->GetText() : "";
}

// The text of a label on the result screen; a wrong path comes back in the answer, so the failed
// check names it.
std::string Shown(const std::string& path) {
    TextLabel* label = ViewComponent<TextLabel>(kFinish, path);
    return label ? label->GetText() : "<missing " + path + ">";
}
} // namespace

TEST(DailyDeal, TheSeedIsFnv1aOfTheDateOnEveryPlatform) {
    // Written down here so that no build, compiler or platform can drift from the others.
    EXPECT_EQ(DailyDeal::Seed("2027-01-04"), 16555419873186738279ull);
    EXPECT_NE(DailyDeal::Seed("2027-01-04"), DailyDeal::Seed("2027-01-05"));
}

TEST(DailyDeal, TakesOnlyDatesOfTheCalendar) {
    // A refused date turns into "" here and so differs from `good`. 2028-02-29 is taken because
    // 2028 is a leap year.
    for (const char* good : {"2027-01-04", "2028-02-29", "2000-12-31", "9999-01-01"})
        EXPECT_EQ(DailyDeal::ParseDate(good).value_or(""), good);
    // Some are no days at all: 2100 is no leap year, as a century must divide by 400. Others break
    // the fixed form of ten characters with a sign, a space, slashes or a missing zero. 1999-12-31
    // is a real day, but too early to be taken.
    for (const char* bad : {"", "2027-1-04", "2027-13-01", "2027-02-29", "2100-02-29", "2027-04-31", "2027-00-10",
                            "1999-12-31", "2027-01-04 ", "2027/01/04", "+027-01-04", "2027-01-0x", "20270104"})
        EXPECT_FALSE(DailyDeal::ParseDate(bad)) << bad;
    EXPECT_EQ(DailyDeal::DayNumber("1970-01-01"), 0);
    EXPECT_EQ(DailyDeal::DayNumber("2027-03-01") - DailyDeal::DayNumber("2027-02-28"), 1);
    EXPECT_EQ(DailyDeal::UtcDate(0), "1970-01-01");
    // 1799020800 is 20822 whole days of 86400 seconds, so the day changes exactly there and one
    // second less still belongs to the day before.
    EXPECT_EQ(DailyDeal::UtcDate(1799020799), "2027-01-03") << "a second before midnight UTC";
    EXPECT_EQ(DailyDeal::UtcDate(1799020800), "2027-01-04");
}

TEST(DailyDeal, OneDayDealsTheSameLevelsWhateverTheSeedAndThePlayAnotherDayOthers) {
    constexpr int DROPS = 24;
    GameFixture a({.seed = 1, .daily = "2027-01-04"});
    const std::vector<int> first = DealtLevels(a, DROPS, 40);
    GameFixture b({.seed = 987654321, .daily = "2027-01-04"});
    EXPECT_EQ(DealtLevels(b, DROPS, 110), first) << "another seed, other drops, the same levels";
    // Build() takes no fixture and tells of the running game, so these two checks must come before
    // the next fixture is made.
    EXPECT_EQ(GameState::Build()["mode"], "daily");
    EXPECT_EQ(GameState::Build()["dailyDate"], "2027-01-04");
    // Seed and drops are those of `a`, so the date alone can make the levels differ; the normal
    // game below likewise differs from `a` only in having no day.
    GameFixture c({.seed = 1, .daily = "2027-01-05"});
    EXPECT_NE(DealtLevels(c, DROPS, 40), first) << "the next day deals other levels";
    GameFixture normal({.seed = 1});
    EXPECT_NE(DealtLevels(normal, DROPS, 40), first) << "a normal game deals from its seed";
    EXPECT_EQ(GameState::Build()["mode"], "normal");
    EXPECT_TRUE(GameState::Build()["dailyDate"].is_null());
}

TEST(DailyDeal, ThePauseScreenStartsTodaysDealAndARestartGoesBackToANormalGame) {
    GameFixture f({.seed = 3, .daily = "2027-01-04"});
    EXPECT_EQ(DailyTag(f), "Daily deal 2027-01-04");
    // A restart ends the daily game but not the fixed day of the run, which is why the button
    // below deals 2027-01-04 again.
    f.game().RestartGame();
    f.h().RunFor(0.2);
    ASSERT_FALSE(f.game().IsDaily());
    EXPECT_EQ(DailyTag(f), "");
    // This puts a piece into the jar of the normal game; the single piece counted after the button
    // shows that the jar was emptied and only the new first piece is there.
    f.DropAt(500);
    f.h().RunFor(0.7);
    f.h().Key(Key::Pause, true);
    f.h().Key(Key::Pause, false);
    f.h().RunFor(0.6);
    ASSERT_TRUE(TapView(f, kPause, "Panel/Menu/DailyButton"));
    f.h().RunFor(0.6);
    EXPECT_FALSE(OpenView(kPause));
    EXPECT_EQ(f.game().dailyDate, "2027-01-04");
    EXPECT_EQ(f.Pieces().size(), 1u) << "a fresh jar";
    EXPECT_EQ(DailyTag(f), "Daily deal 2027-01-04") << "the game screen says which day it plays";
    EXPECT_EQ(f.game().curScore, 0);
}

TEST(DailyDeal, TheResultKeepsTheDaysBestApartFromTheBestScoreAndSharesOneLine) {
    // Earlier days: one beyond the 30 kept, two within, and a key that is no day.
    const std::string stats = R"({"daily.2026-11-20": 9000, "daily.2027-01-01": 300, "daily.2027-01-03": 50,
                                  "daily.2027-02-30": 7, "gamesPlayed": 4})";
    // 2026-11-20 lies 45 days before the day played, and 2027-02-30 is not in the calendar, so
    // neither may reach the standing or the kept bests.
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 100})", .statsJson = stats, .daily = "2027-01-04"});
    f.h().RunFor(0.2);
    for (int i = 0; i < 3; ++i) {
        f.DropAt(400 + 100 * float(i));
        f.h().RunFor(0.7);
    }
    // Set by hand to beat the saved 100: a normal game would now have a new best, so the unchanged
    // save and the hidden mark below prove the daily game leaves it alone.
    f.game().curScore = 120;
    f.game().SetGameOver(true);
    LetOpen(f);
    ASSERT_TRUE(OpenView(kFinish));
    EXPECT_EQ(ReadFile(f.savePath()), R"({"USER_BEST_SCORE": 100})") << "the save's best is the normal game's";
    EXPECT_EQ(Shown("Panel/CurScoreText"), "120");
    EXPECT_EQ(Shown("Panel/BestScoreText"), "100");
    EXPECT_FALSE(ViewElement(kFinish, "Panel/NewBestMark")->gameObject().activeInHierarchy());
    EXPECT_EQ(Shown("Daily/DailyBoard/DayText"), "Daily deal 2027-01-04");
    EXPECT_EQ(Shown("Daily/DailyBoard/DayBestText"), "Best today: 120");
    // The days left are 300, 120 and 50, so today is second of three. Had the 9000 stayed, it
    // would be third of four.
    EXPECT_EQ(Shown("Daily/DailyBoard/StandingText"), "#2 of your 3 daily deals");
    const std::map<std::string, int> kept{{"2027-01-01", 300}, {"2027-01-03", 50}, {"2027-01-04", 120}};
    EXPECT_EQ(PlayerStats::Running().DailyBests(), kept) << "the day older than 30 days went";
    EXPECT_NE(ReadFile(f.saveDir() / "stats.json").find("\"daily.2027-01-04\": 120"), std::string::npos);

    EXPECT_TRUE(GameState::Build()["share"].is_null());
    ASSERT_TRUE(TapView(f, kFinish, "Daily/ShareButton"));
    f.h().Step();
    // The level comes from the statistics because it depends on how the three pieces met; the
    // score and the drops are fixed by the test.
    const int level = PlayerStats::Running().Game().highestLevel;
    EXPECT_EQ(GameState::Build()["share"], "Facefall daily 2027-01-04: 120 points, " + DailyResult::FaceEmoji(level) +
                                               " level " + std::to_string(level) + ", 3 drops");
    EXPECT_EQ(DailyResult::FaceEmoji(13), "\U0001F98A") << "the fox";
    EXPECT_EQ(Shown("Daily/ShareButton/Label"), "Copied!");
}

TEST(DailyDeal, ANormalGamesResultShowsNoDailyPart) {
    GameFixture f;
    f.h().RunFor(0.2);
    f.game().curScore = 10;
    f.game().SetGameOver(true);
    LetOpen(f);
    ASSERT_TRUE(OpenView(kFinish));
    // activeSelf() asks about the daily part itself, so a hidden parent could not make this pass.
    EXPECT_FALSE(ViewElement(kFinish, "Daily")->gameObject().activeSelf());
    EXPECT_TRUE(PlayerStats::Running().DailyBests().empty());
}
