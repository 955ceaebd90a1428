// The kept game as a player meets it: a game left at any moment comes back at the next
// launch with the same jar, deals on as it would have, and a given-up game goes.
#include "support/game/GameFixture.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameState.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/KeptGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using facefall::test::GameFixture;
using facefall::test::GameOptions;

namespace {
/// Drops at each framebuffer x once the waiting piece is back; returns the level of every
/// piece that came to wait after a drop, and the next level it showed.
std::vector<std::pair<int, int>> Play(GameFixture& f, const std::vector<float>& xs) {
    std::vector<std::pair<int, int>> dealt;
    for (float x : xs) {
        f.DropAt(x);
        f.h().RunFor(0.6);
        dealt.emplace_back(f.game().AllEmojis.back().emojiIndex, f.game().nextEmojiIndex);
    }
    return dealt;
}

/// Taps the first active object of that name, topmost screen first, as a script's click does.
bool Click(GameFixture& f, const char* name) {
    GameObject* target = GameState::FindTopmost(name);
    if (!target) return false;
    const Vec2 at = GameState::ScreenCentre(*target);
    f.Tap(at.x, at.y);
    return true;
}

/// Runs until every piece in play is asleep (the field rests) and a frame more; false when
/// it still moves after a minute.
bool Settle(GameFixture& f) {
    const bool rests = f.h().RunUntil(
        [&] {
            for (Emoji* e : f.Pieces())
                if (e->mRb && e->mRb->simulated() && e->mRb->IsAwake()) return false;
            return f.game().AllEmojis.back().isDropped == false;
        },
        3600);
    f.h().Step();
    return rests;
}

/// The live pieces as the state dump shows them.
std::vector<GameState::PieceView> Seen() { return GameState::Pieces(); }

void ExpectSameJar(const std::vector<GameState::PieceView>& was, const std::vector<GameState::PieceView>& is) {
    ASSERT_EQ(was.size(), is.size());
    for (size_t i = 0; i < was.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(was[i].level, is[i].level);
        EXPECT_NEAR(was[i].pixels.x, is[i].pixels.x, 2);
        EXPECT_NEAR(was[i].pixels.y, is[i].pixels.y, 2);
        EXPECT_EQ(was[i].current, is[i].current);
        EXPECT_EQ(was[i].landed, is[i].landed);
    }
}

const std::vector<float> OPENING{200, 880, 540, 300, 760, 420, 650, 250};
const std::vector<float> LATER{500, 800, 300, 600, 450, 700};
} // namespace

TEST(KeptGame, ALeftGameComesBackWithTheSameJarAndDealsOnAsTheGameWouldHave) {
    GameFixture whole;
    Play(whole, OPENING);
    ASSERT_TRUE(Settle(whole));
    const std::string kept = whole.KeptGameText();
    ASSERT_FALSE(kept.empty()) << "the field came to rest: the game is kept";
    const auto jar = Seen();
    const int score = whole.game().curScore;
    const int next = whole.game().nextEmojiIndex;
    ASSERT_GT(score, 0);
    const auto dealtOn = Play(whole, LATER);

    GameFixture back({.seed = 99, .keptGameJson = kept});
    EXPECT_TRUE(GameState::Build()["resumed"]);
    ExpectSameJar(jar, Seen());
    EXPECT_EQ(back.game().curScore, score);
    EXPECT_EQ(back.Label("ScoreText"), std::to_string(score));
    EXPECT_EQ(back.game().nextEmojiIndex, next);
    EXPECT_EQ(Play(back, LATER), dealtOn) << "another seed, the same pieces to come";

    GameFixture fresh;
    EXPECT_FALSE(GameState::Build()["resumed"]);
    EXPECT_EQ(fresh.Pieces().size(), 1u);
}

TEST(KeptGame, WhatMovesKeepsMovingAndARunningLineTimerRunsOnFromWhereItWas) {
    GameFixture was;
    Play(was, {540});
    auto kept = was.game().KeepGame();
    ASSERT_TRUE(kept);
    // A piece resting across the danger line with half a second left, one flying up and
    // spinning, and a heart falling.
    kept->pieces = {{.level = 6, .position = {-300, 195}, .landed = true, .dropped = true, .lineTime = 0.5f},
                    {.level = 2, .position = {300, -400}, .velocity = {0, 900}, .spin = 360, .dropped = true},
                    {.level = 4, .position = {0, -200}, .heart = true, .dropped = true}};

    GameFixture back({.keptGameJson = KeptGame::Serialize(*kept)});
    GameObject* shelf = GameObject::Create("Shelf", back.game().mEmojiParent.Get());
    shelf->transform().SetLocalPosition({-300, 80, 0}); // its top at 100: the piece rests on the line
    shelf->AddComponent<BoxCollider2D>()->SetSize({300, 40});
    const auto pieces = back.Pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(pieces[0]->HasLanded());
    EXPECT_TRUE(pieces[2]->IsHeart());
    const float rising = pieces[1]->transform().localPosition().y;
    back.h().Step(6);
    EXPECT_GT(pieces[1]->transform().localPosition().y, rising + 50) << "still flying up";
    const double t0 = back.h().time();
    ASSERT_TRUE(back.h().RunUntil([&] { return back.game().IsGameOver(); }, 200));
    EXPECT_LT(back.h().time() - t0, 0.7) << "the half second left, not the whole two";
}

TEST(KeptGame, AGameOverComesBackOnTheResultScreenAndARestartLetsTheNextLaunchDealAnew) {
    GameFixture was;
    Play(was, OPENING);
    auto kept = was.game().KeepGame();
    ASSERT_TRUE(kept);
    kept->gameOver = true;

    GameFixture back({.keptGameJson = KeptGame::Serialize(*kept)});
    auto screens = back.OpenScreens();
    EXPECT_NE(std::find(screens.begin(), screens.end(), "GameFinishView"), screens.end());
    EXPECT_TRUE(back.game().IsGameOver());
    back.h().RunFor(1.0); // the screen opens
    ASSERT_TRUE(Click(back, "RefuseText"));
    back.h().RunFor(1.0);
    EXPECT_FALSE(back.game().IsGameOver());
    EXPECT_EQ(back.KeptGameText(), "") << "a restart removes the kept game";
    back.h().engine().NotifyQuit();
    EXPECT_EQ(back.KeptGameText(), "") << "a game with nothing dropped is not kept";
    EXPECT_EQ(back.game().AllEmojis.size(), 1u);
}

TEST(KeptGame, AnArmedHeartIsDisarmedOnReturnWithItsStockUnspent) {
    GameFixture was({.saveJson = R"({"HEART_BUTTON_COUNT": 1})"});
    Play(was, {540});
    ASSERT_TRUE(Click(was, "HeartButton"));
    was.h().RunFor(0.5);
    ASSERT_TRUE(was.game().IsOnHeart());
    was.h().engine().NotifyPause(true); // the page is hidden: the game is kept
    const std::string kept = was.KeptGameText();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(was.Label("HeartButton/CountText"), "1") << "the armed heart was spent";

    GameFixture back({.saveJson = R"({"HEART_BUTTON_COUNT": 1})", .keptGameJson = kept});
    EXPECT_FALSE(back.game().IsOnHeart());
    EXPECT_EQ(back.Label("HeartButton/CountText"), "1");
    Emoji* waiting = back.game().AllEmojis.back().trans->gameObject().GetComponent<Emoji>();
    EXPECT_FALSE(waiting->IsHeart());
}

TEST(KeptGame, WhilePiecesFallTheGameIsWrittenAtMostOnceASecond) {
    GameFixture f;
    std::vector<std::string> versions;
    for (float x : {200.f, 880.f, 540.f, 300.f, 760.f, 420.f}) {
        f.DropAt(x);
        for (int i = 0; i < 30; ++i) { // a drop every half second keeps the field moving
            f.h().Step();
            const std::string text = f.KeptGameText();
            if (!text.empty() && (versions.empty() || versions.back() != text)) versions.push_back(text);
        }
    }
    const double seconds = f.h().time();
    EXPECT_GE(versions.size(), 2u) << "kept while it moves";
    EXPECT_LE(double(versions.size()), seconds + 1) << "no more than once a second";
    for (const std::string& v : versions) EXPECT_TRUE(KeptGame::Parse(v)) << v;
}

TEST(KeptGame, AKeptDailyGameComesBackAsThatDaysGameOnAnotherDay) {
    GameFixture day({.daily = "2027-01-04"});
    Play(day, {300, 700, 540});
    ASSERT_TRUE(Settle(day));
    const std::string kept = day.KeptGameText();
    ASSERT_NE(kept.find("\"dailyDate\": \"2027-01-04\""), std::string::npos) << kept;
    const auto dealtOn = Play(day, LATER);

    GameFixture back({.keptGameJson = kept, .daily = "2027-01-09"});
    EXPECT_EQ(GameState::Build()["mode"], "daily");
    EXPECT_EQ(GameState::Build()["dailyDate"], "2027-01-04") << "the day it began, not today";
    EXPECT_EQ(Play(back, LATER), dealtOn);

    for (const char* bad : {R"("mode": "daily",)", R"("mode": "weekly",)"}) {
        std::string damaged = kept;
        damaged.replace(damaged.find(R"("mode": "daily",)"), std::string(R"("mode": "daily",)").size(), bad);
        if (std::string(bad).find("daily") != std::string::npos)
            damaged.replace(damaged.find("2027-01-04"), 10, "2027-02-30");
        std::string why;
        EXPECT_FALSE(KeptGame::Parse(damaged, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}

TEST(KeptGame, WhatIsReadBackWritesOutTheSameText) {
    // A negative zero (a piece at rest at the jar's middle) is written as 0: "-0" would read
    // back as the whole number 0 and write out otherwise than the first time.
    KeptGame game;
    game.deal = {1, 2, 3, 4};
    game.waiting = KeptGame::Waiting{1, -0.f};
    KeptGame::Piece piece;
    piece.level = 3;
    piece.position = {-0.f, -120.5f};
    piece.rotation = -0.f;
    piece.velocity = {-0.f, 0.1f};
    piece.spin = -0.f;
    piece.lineTime = Emoji::GameOverTime;
    game.pieces.push_back(piece);
    const std::string written = KeptGame::Serialize(game);
    EXPECT_EQ(written.find("-0,"), std::string::npos) << written;
    std::string error;
    const auto back = KeptGame::Parse(written, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(KeptGame::Serialize(*back), written);
}
