// The bot plays real games through the pointer: it drops, merges, uses both tools, takes
// the rewards, continues, gives up and starts again, and a game leaves nothing behind.
#include "game/AutoPlayer.h"

#include "engine/data/SaveFile.h"
#include "framework/ui/ViewController.h"
#include "game/GameState.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/MergeNewEmojiView.h"
#include "game/screens/ViewName.h"
#include "support/game/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace facefall::test;

namespace {
/// Steps the bot and the game until `games` games are reported (or a frame limit).
std::vector<AutoPlayer::GameReport> Play(GameFixture& f, AutoPlayer& bot, size_t games) {
    for (int frame = 0; frame < 200000 && bot.Reports().size() < games; ++frame) {
        bot.Step(f.h().engine());
        if (bot.Stalled(f.h().time())) break;
        f.h().Step();
    }
    return bot.Reports();
}
} // namespace

TEST(AutoPlayer, PlaysWholeGamesAndStartsAgain) {
    GameFixture f;
    AutoPlayer bot({.seed = 3, .continuesPerGame = 1});
    const auto reports = Play(f, bot, 2);
    ASSERT_EQ(reports.size(), 2u) << "stalled: " << bot.Stalled(f.h().time());
    for (const AutoPlayer::GameReport& r : reports) {
        SCOPED_TRACE("game " + std::to_string(r.game));
        EXPECT_EQ(r.continues, 1);
        EXPECT_GT(r.drops, 50);
        EXPECT_GE(r.highestLevel, 9) << "the bot aims at equal pieces";
        EXPECT_GT(r.score, 0);
        EXPECT_GT(r.bombs, 0);
        EXPECT_GT(r.hearts, 0);
        EXPECT_EQ(r.rewards, AutoPlayer::REWARDS_PER_GAME);
    }
    EXPECT_EQ(reports[0].game, 1);
    EXPECT_EQ(reports[1].game, 2);
    EXPECT_EQ(reports[1].countsAfter, reports[0].countsAfter) << "objects, bodies or tweens left behind by a game";

    // The second game has started afresh: only its first piece, a score of 0, and the best
    // score of the games before saved.
    EXPECT_EQ(f.OpenScreens(), std::vector<std::string>{"GameView"});
    EXPECT_EQ(f.game().curScore, 0);
    ASSERT_EQ(GameState::Pieces().size(), 1u);
    EXPECT_EQ(GameState::Pieces()[0].level, 1);
    // Merges still running behind a result screen add to the score after the best is kept.
    const int best = f.game().GetBestScore();
    EXPECT_GT(best, 0);
    EXPECT_LE(best, std::max(reports[0].score, reports[1].score));
    EXPECT_EQ(engine::SaveFile(f.saveDir().string()).Load<int>("USER_BEST_SCORE", 0), best);

    const auto state = GameState::Build();
    EXPECT_EQ(state["counts"]["objects"], reports[1].countsAfter.objects);
    EXPECT_EQ(state["counts"]["bodies"], reports[1].countsAfter.bodies);
    EXPECT_EQ(state["counts"]["tweens"], reports[1].countsAfter.tweens);
}

TEST(AutoPlayer, AScreenShownAgainWhileOpenIsReadAfreshAndClosed) {
    GameFixture f;
    AutoPlayer bot({.seed = 3});
    auto frames = [&](long n) {
        for (long i = 0; i < n; ++i) {
            bot.Step(f.h().engine());
            f.h().Step();
        }
    };
    const double frame = 1.0 / 60.0;
    frames(std::lround((AutoPlayer::SETTLE_SECONDS + 1.0) / frame));
    // Two big merges in a row: the second shows the screen again in the frame before the
    // bot would answer the first; the new one has not been laid out yet.
    MergeNewEmojiView::emojiIndex = 11;
    KWGameUtil::ViewController::ShowNormalView(ViewName::MERGE_NEW_EMOJI_VIEW);
    frames(std::lround(AutoPlayer::REACTION_SECONDS / frame) - 1);
    MergeNewEmojiView::emojiIndex = 12;
    KWGameUtil::ViewController::ShowNormalView(ViewName::MERGE_NEW_EMOJI_VIEW);
    frames(std::lround(5.0 / frame));
    EXPECT_EQ(f.OpenScreens(), std::vector<std::string>{"GameView"});
}

TEST(AutoPlayer, ABigMergeLeftFromTheGameGivenUpIsAnsweredBeforePlayStarts) {
    GameFixture f;
    AutoPlayer bot({.seed = 3});
    // The screen opens over a game the bot has not started to play yet, as it does when a
    // merge of the game given up forms level 9 after the restart.
    MergeNewEmojiView::emojiIndex = 9;
    KWGameUtil::ViewController::ShowNormalView(ViewName::MERGE_NEW_EMOJI_VIEW);
    for (int frame = 0; frame < 600; ++frame) {
        bot.Step(f.h().engine());
        f.h().Step();
    }
    EXPECT_EQ(f.OpenScreens(), std::vector<std::string>{"GameView"});
}

TEST(AutoPlayer, SameSeedSamePlay) {
    auto play = [](uint64_t seed) {
        GameFixture f;
        AutoPlayer bot({.seed = seed, .continuesPerGame = 0});
        for (int frame = 0; frame < 3000; ++frame) {
            bot.Step(f.h().engine());
            f.h().Step();
        }
        return GameState::PieceHash();
    };
    const uint64_t first = play(5);
    EXPECT_EQ(play(5), first);
    EXPECT_NE(play(6), first);
}

TEST(AutoPlayer, ResumesAPauseAndPlaysOn) {
    GameFixture f;
    AutoPlayer bot({.seed = 3});
    for (int frame = 0; frame < 600; ++frame) {
        bot.Step(f.h().engine());
        f.h().Step();
    }
    // The game comes back from being unseen, paused, as on a phone.
    f.h().engine().SetUnseen(true);
    f.h().engine().SetUnseen(false);
    f.h().Step();
    ASSERT_TRUE(f.h().engine().gameTimeHeld());
    const double time = f.h().time();
    for (int frame = 0; frame < 120 && f.h().engine().gameTimeHeld(); ++frame) {
        bot.Step(f.h().engine());
        f.h().Step();
    }
    EXPECT_FALSE(f.h().engine().gameTimeHeld()) << "the bot resumed";
    for (int frame = 0; frame < 600; ++frame) {
        bot.Step(f.h().engine());
        f.h().Step();
    }
    EXPECT_GT(f.h().time(), time + 9);
    EXPECT_FALSE(bot.Stalled(f.h().time()));
}
