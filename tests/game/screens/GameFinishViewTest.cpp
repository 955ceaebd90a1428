// The result screen as a player meets it: it opens at game over with the score and the best,
// and its continue and refuse controls are tapped on the framebuffer.
#include "ScreenDriver.h"

#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {
const std::string kFinish = ViewName::GAME_FINISH_VIEW;

std::string Shown(const char* path) {
    TextLabel* label = ViewComponent<TextLabel>(kFinish, path);
    return label ? label->GetText() : "<missing " + std::string(path) + ">";
}

/// Ends the game at `score` the way the danger line does, and lets the screen open.
void LoseAt(GameFixture& f, int score) {
    f.game().curScore = score;
    f.game().SetGameOver(true);
    LetOpen(f);
}
} // namespace

TEST(GameFinishView, ShowsTheScoreAndTheBestAndSavesOnlyANewRecord) {
    struct Case {
        int score, best;
        std::string shownBest;
        bool saved;
    } cases[] = {
        {120, 100, "120", true}, // a new record shows the same number twice
        {80, 100, "100", false},
        {100, 100, "100", false}, // an equal score is no record
        {0, 0, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const std::string save = R"({"USER_BEST_SCORE": )" + std::to_string(c.best) + "}";
        GameFixture f({.saveJson = c.best ? save : ""});
        f.h().RunFor(0.2);
        LoseAt(f, c.score);
        ASSERT_TRUE(OpenView(kFinish));
        EXPECT_EQ(Shown("Panel/CurScoreText"), std::to_string(c.score));
        EXPECT_EQ(Shown("Panel/BestScoreText"), c.shownBest);
        const std::string file = ReadFile(f.savePath());
        if (c.saved)
            EXPECT_NE(file.find(c.shownBest), std::string::npos) << file;
        else
            EXPECT_EQ(file, c.best ? save : "") << "nothing written";
        EXPECT_NE(f.Label("BestScoreText").find(c.shownBest), std::string::npos) << "the game screen follows";
    }
}

TEST(GameFinishView, ContinueIsGrantedAfterEveryGameOver) {
    GameFixture f;
    f.h().RunFor(0.2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 4; ++i) f.Spawn(1 + i, {-300.f + 200 * i, -700, 0});
        f.Spawn(8, {0, -300, 0});
        f.h().RunFor(0.1);
        LoseAt(f, 40 + round);
        ASSERT_TRUE(OpenView(kFinish));
        const size_t before = f.Pieces().size();
        ASSERT_TRUE(TapView(f, kFinish, "Panel/VideoButton"));
        ASSERT_TRUE(f.h().RunUntil([&] { return !f.game().IsGameOver(); }, 120)) << "play resumes";
        LetClose(f);
        EXPECT_FALSE(OpenView(kFinish));
        EXPECT_EQ(f.Pieces().size(), before - 4) << "the four small pieces went";
        EXPECT_EQ(f.game().curScore, 40 + round) << "the score is kept";
        for (Emoji* e : f.Pieces()) e->gameObject().SetActive(false), Destroy(&e->gameObject());
        f.h().Step();
    }
}

TEST(GameFinishView, RefuseStartsANewGameAndKeepsTheBestAndTheTools) {
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 300, "BOOM_BUTTON_COUNT": 2, "HEART_BUTTON_COUNT": 5})"});
    f.h().RunFor(0.2);
    f.Spawn(6, {-200, -700, 0});
    f.Spawn(7, {200, -700, 0});
    f.game().AddScore(25);
    f.h().RunFor(2);
    LoseAt(f, f.game().curScore);
    ASSERT_TRUE(TapView(f, kFinish, "RefuseText"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kFinish));
    EXPECT_FALSE(f.game().IsGameOver());
    ASSERT_EQ(f.Pieces().size(), 1u);
    EXPECT_EQ(f.Pieces()[0]->EmojiIndex(), 1);
    EXPECT_EQ(f.Label("ScoreText"), "0");
    EXPECT_NE(f.Label("BestScoreText").find("300"), std::string::npos);
    EXPECT_EQ(f.Label("BoomButton/CountText"), "2");
    EXPECT_EQ(f.Label("HeartButton/CountText"), "5");
}

// The screen stays on view while it plays its closing tweens; a second tap then must not
// answer again (a restart on top of a continue, or a second continue).
TEST(GameFinishView, TheFirstAnswerIsFinal) {
    GameFixture f;
    f.h().RunFor(0.2);
    f.Spawn(7, {0, -700, 0});
    f.h().RunFor(0.1);
    LoseAt(f, 50);
    ASSERT_TRUE(TapView(f, kFinish, "Panel/VideoButton"));
    ASSERT_TRUE(TapView(f, kFinish, "RefuseText")) << "still on view while it closes";
    LetClose(f);
    EXPECT_FALSE(f.game().IsGameOver());
    EXPECT_EQ(f.game().curScore, 50) << "no restart after the continue";
    EXPECT_EQ(f.Pieces().size(), 2u) << "the level-7 piece and the waiting piece";
}

// The mark compares with the best saved when the game began: a game that beat it, continued
// and ended again without scoring still made a new best, though the score now equals the
// saved best; the next game is measured against the new one.
TEST(GameFinishView, NewBestMarksAGameThatBeatTheBestItBeganWith) {
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 100})"});
    f.h().RunFor(0.2);
    auto marked = [] {
        Transform* mark = ViewElement(kFinish, "Panel/NewBestMark");
        auto* label = mark ? mark->gameObject().GetComponent<TextLabel>() : nullptr;
        return label && mark->gameObject().activeInHierarchy() ? label->GetText() : "";
    };
    struct Step {
        int score;
        const char* then; // "continue" or "refuse"
        std::string mark;
    } steps[] = {
        {80, "continue", ""},         {120, "continue", "New best!"},
        {120, "refuse", "New best!"}, {120, "continue", ""}, // the new game only equals the best it began with
        {121, "refuse", "New best!"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score);
        LoseAt(f, s.score);
        ASSERT_TRUE(OpenView(kFinish));
        EXPECT_EQ(marked(), s.mark);
        EXPECT_EQ(Shown("Panel/BestScoreText"), std::to_string(std::max(s.score, f.game().bestAtGameStart)));
        ASSERT_TRUE(TapView(f, kFinish, std::string(s.then) == "continue" ? "Panel/VideoButton" : "RefuseText"));
        LetClose(f);
        f.h().RunFor(0.2);
    }
}
