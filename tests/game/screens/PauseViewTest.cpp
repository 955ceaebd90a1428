// The pause screen as a player meets it: the ways in and out, no game time while it is
// open, the same game after it, the faces chart, the statistics and the switches.
#include "ScreenDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/data/Localization.h"
#include "game/GameState.h"
#include "game/PlayerOptions.h"
#include "game/PlayerStats.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;
using Json = nlohmann::json;

namespace {
const std::string kPause = ViewName::PAUSE_VIEW;

void Press(GameFixture& f, Key key) {
    // Press and release go out before the same step, so one call stands for one short key press.
    f.h().Key(key, true);
    f.h().Key(key, false);
    f.h().Step();
}

// A failed ASSERT in a helper returns from the helper alone. The failure is recorded, but the
// calling test goes on with its next line.
void TapGameScreen(GameFixture& f, const char* path) {
    Transform* t = f.game().ViewRoot() ? f.game().ViewRoot()->Find(path) : nullptr;
    ASSERT_TRUE(t) << path;
    const Rect r = ScreenRectOf(*t);
    f.Tap(r.x + r.width / 2, r.y + r.height / 2);
}

void TapPause(GameFixture& f, const std::string& path) {
    ASSERT_TRUE(TapView(f, kPause, path)) << path;
    // The short run gives the screen frames to answer the tap before the caller reads its labels
    // or taps again. These frames pass even while game time is held.
    f.h().RunFor(0.1);
}

std::string PauseLabel(const std::string& path) {
    const TextLabel* l = ViewComponent<TextLabel>(kPause, path);
    return l ? l->GetText() : "(none)";
}
} // namespace

TEST(PauseView, EveryWayInHoldsGameTimeAndEveryWayOutGoesOn) {
    enum class In { Button, Key, BackFromUnseen };
    enum class Out { Resume, Close, PauseKey, BackKey };
    // The pairs are not every combination, but each way in and each way out occurs at least once.
    const std::pair<In, Out> cases[] = {{In::Button, Out::Resume},
                                        {In::Key, Out::Close},
                                        {In::BackFromUnseen, Out::PauseKey},
                                        {In::Button, Out::BackKey}};
    for (const auto& [in, out] : cases) {
        // The two numbers are packed into one trace value, with the way in as the tens: returning
        // from unseen and leaving by the pause key shows as 22.
        SCOPED_TRACE(int(in) * 10 + int(out));
        GameFixture f;
        f.h().RunFor(0.5);
        f.DropAt(540);
        f.h().RunFor(0.2); // a piece falls, the next spawn is due
        switch (in) {
        case In::Button:
            TapGameScreen(f, "PauseButton");
            break;
        case In::Key:
            Press(f, Key::Pause);
            break;
        case In::BackFromUnseen:
            // The engine gets a frame in each state, so the game goes through both the leaving and
            // the return. The pause screen must be open after the return without any input.
            f.h().engine().SetUnseen(true);
            f.h().Step();
            f.h().engine().SetUnseen(false);
            f.h().Step();
            break;
        }
        f.h().Step();
        ASSERT_TRUE(OpenView(kPause));
        // The frame that opens the screen still carries game time, so this snapshot is taken one
        // step later. Taken earlier, it could differ from the one after the wait although the hold
        // works.
        const Json before = GameState::Build();
        EXPECT_TRUE(before["paused"]);
        f.h().RunFor(2.0); // real time, as game time stands still
        const Json during = GameState::Build();
        EXPECT_EQ(during["time"], before["time"]) << "no game time passes";
        EXPECT_EQ(during["pieces"], before["pieces"]);
        EXPECT_EQ(during["labels"]["PauseView/PauseView/Panel/Header/Title"], "PAUSED");
        EXPECT_EQ(during["labels"]["PauseView/PauseView/Panel/Menu/ResumeButton/Label"], "Resume");
        EXPECT_EQ(PauseLabel("Panel/Menu/ResumeButton/Label"), "Resume");
        // The panel has reached full size although game time stood still for the whole wait.
        // Tweens tied to game time would have left it part-way.
        const float panelScale = ViewElement(kPause, "Panel")->localScale().x;
        EXPECT_FLOAT_EQ(panelScale, 1.f) << "the screen's own tweens run on real time";

        switch (out) {
        case Out::Resume:
            TapPause(f, "Panel/Menu/ResumeButton");
            break;
        case Out::Close:
            TapPause(f, "Panel/CloseButton");
            break;
        case Out::PauseKey:
            Press(f, Key::Pause);
            break;
        case Out::BackKey:
            Press(f, Key::Cancel);
            break;
        }
        LetClose(f);
        EXPECT_FALSE(OpenView(kPause));
        EXPECT_FALSE(GameState::Build()["paused"]);
        // With no screen open the back key opens the settings. This check shows that the press
        // which closed the pause screen was not answered a second time by the game below.
        EXPECT_FALSE(OpenView(ViewName::SETTING_VIEW)) << "the back key only resumed";
        f.h().RunFor(0.5);
        // Half a second is run and more than 0.4 s must have been counted, which leaves a few
        // frames of slack.
        EXPECT_GT(GameState::Build()["time"].get<double>(), during["time"].get<double>() + 0.4);
    }
}

TEST(PauseView, AGameWithAPauseInItDealsAndLandsAsTheSameGameWithout) {
    auto play = [](bool pause) {
        GameFixture f({.seed = 7});
        const float xs[] = {300, 420, 540, 660, 780, 500, 610, 450, 380, 700};
        for (int i = 0; i < 10; ++i) {
            f.DropAt(xs[i]);
            f.h().RunFor(0.25);
            // This picks the drops with i = 1, 4 and 7, so the game is paused three times, each
            // time a quarter of a second after a drop while things are still moving.
            if (i % 3 == 1) {
                // The frame that opens the screen still has its game time; the rest have none.
                if (pause) {
                    Press(f, Key::Pause);
                    f.h().RunFor(2.0);
                    TapPause(f, "Panel/Menu/StatsButton");
                    // The pause key is pressed on the statistics page and must close the whole
                    // screen from there, unlike the back key, which returns to the menu first.
                    Press(f, Key::Pause);
                    // Up to the frame that lets game time go again.
                    EXPECT_TRUE(f.h().RunUntil([&] { return !f.h().engine().gameTimeHeld(); }, 120));
                    EXPECT_FALSE(OpenView(kPause));
                } else {
                    // This step matches the frame with game time that opening the screen costs in
                    // the paused run. Without it the two runs would differ by one frame at each
                    // pause, and their times and hashes could not agree.
                    f.h().Step();
                }
            }
            f.h().RunFor(0.5);
        }
        f.h().RunFor(3.0);
        const Json s = GameState::Build();
        // The tuples are compared exactly, the time included, so a single extra or lost frame of
        // game time makes the test fail.
        return std::tuple(s["time"].get<double>(), s["hash"].get<std::string>(), s["pieces"].size(),
                          s["score"].get<int>(), s["next"].get<int>());
    };
    const auto without = play(false);
    EXPECT_EQ(play(true), without);
}

TEST(PauseView, TheChartShowsReachedFacesInColourTheOthersAsSilhouettesAndMarksThisGamesHighest) {
    // The saved record of 7 decides which faces count as reached, while the level-5 piece spawned
    // below sets the highest of this game. The two differ so that colour and mark can be told
    // apart.
    GameFixture f({.statsJson = R"({"highestLevelEver": 7})"});
    f.h().RunFor(0.3);
    f.Spawn(5, {0, -700, 0});
    f.h().RunFor(0.5);
    TapGameScreen(f, "PauseButton");
    LetOpen(f);
    TapPause(f, "Panel/Menu/FacesButton");
    EXPECT_EQ(PauseLabel("Panel/Header/Title"), "FACES");
    EXPECT_FALSE(ViewElement(kPause, "Panel/Menu")->gameObject().activeInHierarchy());
    // The starting values lie far below any screen position, so the first cell passes the order
    // check.
    float lastX = -1e9f, lastY = -1e9f;
    for (int level = 1; level <= 21; ++level) {
        SCOPED_TRACE(level);
        const std::string cell = "Panel/Faces/Grid/Face" + std::to_string(level);
        const Image* face = ViewComponent<Image>(kPause, cell + "/Face");
        ASSERT_TRUE(face);
        ASSERT_TRUE(face->sprite);
        EXPECT_EQ(face->color.r == 1.f, level <= 7) << "reached in colour, the rest dark";
        EXPECT_TRUE(ViewElement(kPause, cell + "/Mark")->gameObject().activeSelf() == (level == 5));
        EXPECT_EQ(PauseLabel(cell + "/Level"), std::to_string(level));
        // In order: left to right, then the next row down.
        const Rect r = ScreenRectOf(*ViewElement(kPause, cell));
        // A cell is either in a new row, with y more than one pixel further on, or in the same row
        // and to the right of the last one. The pixel of slack absorbs rounding within a row.
        EXPECT_TRUE(r.y > lastY + 1 || (std::abs(r.y - lastY) < 1 && r.x > lastX));
        lastX = r.x, lastY = r.y;
    }
    // On an inner page the back key goes up one level: the menu returns, the title changes back
    // and the screen stays open.
    Press(f, Key::Cancel);
    EXPECT_TRUE(ViewElement(kPause, "Panel/Menu")->gameObject().activeInHierarchy()) << "back to the menu";
    EXPECT_EQ(PauseLabel("Panel/Header/Title"), "PAUSED");
    EXPECT_TRUE(OpenView(kPause));
}

TEST(PauseView, TheStatisticsPageShowsThisGameAndAllGames) {
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 321})",
                   .statsJson = R"({"gamesPlayed": 4, "totalMerges": 60, "highestLevelEver": 11})"});
    f.h().RunFor(0.3);
    f.DropAt(300);
    f.h().RunFor(1.0);
    // Two level-3 pieces close together merge into a level 4. They are spawned directly, so they
    // add a merge but no drop: the count of drops stays at the one made by DropAt.
    f.Spawn(3, {-100, -740, 0});
    f.Spawn(3, {40, -740, 0});
    f.h().RunFor(1.5);
    Press(f, Key::Pause);
    LetOpen(f);
    TapPause(f, "Panel/Menu/StatsButton");
    // The first five rows are this game and the last four all games. The runs add up to 0.3 + 1.0
    // + 1.5 = 2.8 s, shown cut down to 0:02. The running game already counts, so 4 games become 5,
    // and its merge turns 60 into 61. The highest face ever stays 11, as this game reached 4.
    const std::pair<const char*, std::string> rows[] = {
        {"HighestFace", "4"}, {"BiggestCombo", "1"}, {"Merges", "1"},           {"Drops", "1"},       {"Time", "0:02"},
        {"GamesPlayed", "5"}, {"BestScore", "321"},  {"HighestFaceEver", "11"}, {"TotalMerges", "61"}};
    for (const auto& [row, value] : rows)
        EXPECT_EQ(PauseLabel(std::string("Panel/Stats/Rows/") + row + "/Value"), value) << row;
    EXPECT_EQ(PauseLabel("Panel/Stats/Rows/Merges/Name"), "Merges");
    EXPECT_TRUE(ViewElement(kPause, "Panel/Stats/Rows/HighestFaceEver/Face")->gameObject().activeSelf());
    const Json stats = GameState::Build()["stats"];
    EXPECT_EQ(stats["allGames"]["bestScore"], 321);
    EXPECT_EQ(stats["allGames"]["gamesPlayed"], 5);
}

TEST(PauseView, TheSwitchesShowTheirStateAndKeepTheChoice) {
    GameFixture f;
    Press(f, Key::Pause);
    LetOpen(f);
    const std::string vibration = "Panel/Menu/VibrationButton";
    EXPECT_EQ(PauseLabel(vibration + "/State"), "On");
    TapPause(f, vibration);
    EXPECT_EQ(PauseLabel(vibration + "/State"), "Off");
    // The choice must be in the running options and in the file straight after the tap, while the
    // screen is still open.
    EXPECT_FALSE(f.h().engine().GetModule<PlayerOptions>().Vibration());
    EXPECT_NE(ReadFile(f.saveDir() / "options.json").find("\"vibration\": false"), std::string::npos);

    EXPECT_EQ(PauseLabel("Panel/Menu/LanguageButton/State"), "System language");
    TapPause(f, "Panel/Menu/LanguageButton");
    // Before a language is picked, the check mark stands at the system entry. It must move with
    // the choice, so both entries are looked at again after the tap.
    EXPECT_TRUE(ViewElement(kPause, "Panel/Languages/List/System/Check")->gameObject().activeSelf());
    TapPause(f, "Panel/Languages/List/ja");
    EXPECT_EQ(Localization::CurrentLanguage(), "ja");
    EXPECT_EQ(PauseLabel("Panel/Header/Title"), "言語") << "the open screen follows at once";
    EXPECT_TRUE(ViewElement(kPause, "Panel/Languages/List/ja/Check")->gameObject().activeSelf());
    EXPECT_FALSE(ViewElement(kPause, "Panel/Languages/List/System/Check")->gameObject().activeSelf());
    EXPECT_EQ(PauseLabel("Panel/Languages/List/de/Label"), "Deutsch") << "each language in its own name";
    EXPECT_EQ(f.h().engine().GetModule<PlayerOptions>().Language(), "ja");
    Press(f, Key::Cancel);
    // The switch names the chosen language in that language, and the vibration state set earlier
    // is kept but now reads in Japanese too.
    EXPECT_EQ(PauseLabel("Panel/Menu/LanguageButton/State"), "日本語");
    EXPECT_EQ(PauseLabel(vibration + "/State"), "オフ");
    TapPause(f, "Panel/Menu/LanguageButton");
    TapPause(f, "Panel/Languages/List/System");
    EXPECT_EQ(f.h().engine().GetModule<PlayerOptions>().Language(), "");
    // The title is back in English, so choosing the system entry also changes the open page at
    // once.
    EXPECT_EQ(PauseLabel("Panel/Header/Title"), "LANGUAGE");
}

TEST(PauseView, HowToPlayShowsThreeIllustratedSteps) {
    GameFixture f;
    Press(f, Key::Pause);
    LetOpen(f);
    TapPause(f, "Panel/Menu/HowToButton");
    EXPECT_EQ(PauseLabel("Panel/Header/Title"), "HOW TO PLAY");
    for (const char* step : {"Drop", "Merge", "Line"}) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(PauseLabel(std::string("Panel/HowTo/") + step + "/Text").empty());
        const Transform* picture = ViewElement(kPause, std::string("Panel/HowTo/") + step + "/Picture");
        ASSERT_TRUE(picture);
        // The picture must be composed of at least three child elements, so an empty holder would
        // fail even if its text were present.
        EXPECT_GE(picture->childCount(), 3) << "drawn from the game's own pictures";
    }
    // The on-screen back button does the same as the back key on an inner page: it leads to the
    // menu and does not close the screen.
    TapPause(f, "Panel/BackButton");
    EXPECT_EQ(PauseLabel("Panel/Header/Title"), "PAUSED");
}
