// The play field as a player meets it: pointer input through the game screen's play area,
// real physics, the merge and score rules, the danger line, continue and restart.
#include "support/LogCapture.h"
#include "support/Pixels.h"
#include "support/game/GameFixture.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameState.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/MergeLiquid.h"
#include "game/screens/MergeNewEmojiView.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace engine;
using facefall::test::GameFixture;
using facefall::test::PixelAt;
using facefall::test::Rgb;

namespace {
// Counts exact matches only, so asking for "merge" does not pick up "merge_watermelon".
int Count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

// Lists the level of each piece in the container. The waiting piece is among them, so the tests
// count one level at a time instead of comparing the whole list.
std::vector<int> Levels(GameFixture& f) {
    std::vector<int> out;
    for (Emoji* e : f.Pieces()) out.push_back(e->EmojiIndex());
    return out;
}

/// Whether the screen of a view name ("GameFinishView/GameFinishView") is open.
bool IsOpen(GameFixture& f, const std::string& viewName) {
    auto s = f.OpenScreens();
    // Takes the part after the last slash. A name without a slash is used whole, because npos + 1
    // wraps round to 0.
    return std::find(s.begin(), s.end(), viewName.substr(viewName.rfind('/') + 1)) != s.end();
}

/// Floor height in the container's space with a little room for a piece of radius r.
float Rest(float r) { return -800 + r; }
} // namespace

TEST(PlayField, OpeningPiecesAreOneOneTwoThreeAndEachDropSpawnsTheNextAfterTheWait) {
    GameFixture f;
    ASSERT_EQ(f.game().AllEmojis.size(), 1u);
    EXPECT_EQ(f.game().AllEmojis.back().emojiIndex, 1);
    std::vector<int> spawned = {f.game().AllEmojis.back().emojiIndex};
    // The columns are 340 pixels apart and a level 1 piece is only 90 wide, so the two opening
    // pieces land clear of each other and do not merge.
    const float xs[] = {200, 540, 880};
    for (float x : xs) {
        f.DropAt(x);
        const size_t before = f.game().AllEmojis.size();
        // The two runs bracket the wait: 0.45 s falls short of 0.51 s, and the further 0.1 s
        // brings the total to 0.55 s, just past it.
        f.h().RunFor(0.45);
        EXPECT_EQ(f.game().AllEmojis.size(), before) << "nothing spawns before 0.51 s";
        f.h().RunFor(0.1);
        ASSERT_EQ(f.game().AllEmojis.size(), before + 1);
        spawned.push_back(f.game().AllEmojis.back().emojiIndex);
        f.h().RunFor(1.0);
    }
    EXPECT_EQ(spawned, (std::vector<int>{1, 1, 2, 3}));
}

// The first game covers a held drag, the second a release on its own. Sideways movement is clamped
// by the piece's radius, so its edge stops at the wall, not its centre.
TEST(PlayField, WaitingPieceFollowsThePointerInsideTheJarAndAReleaseWithoutAPressDrops) {
    GameFixture f;
    f.h().RunFor(0.3);
    Transform& piece = *f.game().AllEmojis.back().trans;
    const float y0 = piece.position().y;
    const Vec2 spawn = f.ContainerToScreen(f.game().watermelonOriginLocalPos);
    // Copied by value: the state returned by Build() is a temporary, and a reference into it would
    // dangle after this line.
    const auto jar = GameState::Build()["container"];
    const float radius = 45; // level 1 is 90 units wide; one unit is one pixel here
    f.Down(100, spawn.y);
    f.h().Step();
    EXPECT_NEAR(f.ContainerToScreen(piece.localPosition()).x, 100, 1.0) << "follows sideways";
    f.Move(1060, spawn.y);
    f.h().Step(3);
    EXPECT_NEAR(f.ContainerToScreen(piece.localPosition()).x, jar["right"].get<float>() - radius, 1.0)
        << "held against the right wall's inside, not beyond";
    EXPECT_NEAR(piece.position().y, y0, 1e-4f) << "and stays at its height";
    f.h().RunFor(1);
    EXPECT_FALSE(f.game().AllEmojis.back().isDropped) << "held: no drop";

    // A release whose press the play controller never saw (it came while the game was over).
    GameFixture g;
    g.game().SetIsGameOver(true);
    g.Down(300, 900);
    g.h().Step();
    g.game().SetIsGameOver(false);
    // Confirms the setup: the press was ignored while the game was over, so the release below
    // arrives with no touch in progress.
    EXPECT_FALSE(g.game().isTouching);
    g.Up(300, 900);
    g.h().Step();
    EXPECT_TRUE(g.game().AllEmojis.back().isDropped);
}

TEST(PlayField, APieceDraggedOrReleasedOutsideTheWindowFallsInsideTheJar) {
    // A drag past the window's edge keeps reporting the pointer beyond it, down to the release.
    for (float x : {-300.f, 1400.f, 5000.f}) {
        SCOPED_TRACE(x);
        GameFixture f;
        f.h().RunFor(0.3);
        const Vec2 spawn = f.ContainerToScreen(f.game().watermelonOriginLocalPos);
        f.Down(540, spawn.y);
        f.h().Step();
        f.Move(x, spawn.y);
        f.h().Step();
        f.Up(x, spawn.y);
        f.h().Step();
        ASSERT_TRUE(f.game().AllEmojis.back().isDropped);
        f.h().RunFor(3);
        // Held in a named variable because jar and p below are references into it.
        const auto state = GameState::Build();
        const auto& jar = state["container"];
        ASSERT_FALSE(state["pieces"].empty());
        const auto& p = state["pieces"][0];
        EXPECT_TRUE(p["dropped"].get<bool>() && p["landed"].get<bool>()) << "not lost: it lies on the floor";
        // A level 1 piece has a radius of 45, so 44 leaves one pixel of tolerance at either wall.
        EXPECT_GE(p["x"].get<float>(), jar["left"].get<float>() + 44);
        EXPECT_LE(p["x"].get<float>(), jar["right"].get<float>() - 44);
        // In this state y grows downwards, so a piece lying on the floor has its centre one radius
        // less than the bottom.
        EXPECT_NEAR(p["y"].get<float>(), jar["bottom"].get<float>() - 45, 2);
    }
}

TEST(PlayField, EveryPressAndReleaseOfASlowFrameCountsInOrder) {
    // A slow phone can take a whole tap, or a release and the next press, inside one frame:
    // they still reach the game in order, each at its own place.
    struct Event {
        char action; // d(own), m(ove), u(p)
        float x;
    };
    // The outer list holds the frames and each inner list the events that arrive within one of
    // them. droppedAt is the place of the first release, which is where the piece must fall.
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> frames;
        float droppedAt;
    };
    // In the third case the piece is held at 300, then a single frame moves it to 700, releases it
    // and presses at 200. It must fall at 700. Keeping only the newest pointer position of a frame
    // would drop it at 200, and handling the release before the move would drop it at 300.
    const Case cases[] = {
        {"tap", {{{'d', 300}, {'u', 300}}}, 300},
        {"tap with a slide", {{{'d', 300}, {'m', 310}, {'u', 320}}}, 320},
        {"drag released as the next press lands", {{{'d', 300}}, {{'m', 700}, {'u', 700}, {'d', 200}}}, 700},
        {"two taps", {{{'d', 800}, {'u', 800}, {'d', 200}, {'u', 200}}}, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture f;
        f.h().RunFor(0.3);
        const float y = f.ContainerToScreen(f.game().watermelonOriginLocalPos).y;
        for (const auto& frame : c.frames) {
            for (const Event& e : frame) {
                if (e.action == 'd') f.Down(e.x, y);
                if (e.action == 'm') f.Move(e.x, y);
                if (e.action == 'u') f.Up(e.x, y);
            }
            // Stepping once after the whole inner list is what puts its events into the same
            // frame.
            f.h().Step();
        }
        f.h().Step(2);
        // Only a few steps have passed, fewer than the spawn wait takes, so the dropped piece is
        // still the last in the list. The second tap of "two taps" finds nothing to drop.
        ASSERT_EQ(f.game().AllEmojis.size(), 1u);
        const WatermelonEmojiInfo& piece = f.game().AllEmojis.back();
        ASSERT_TRUE(piece.isDropped);
        EXPECT_NEAR(f.ContainerToScreen(piece.trans->localPosition()).x, c.droppedAt, 1.0);
    }
}

TEST(PlayField, PressesWithinTheWaitLeaveTheFallingPieceAlone) {
    GameFixture f;
    f.DropAt(540);
    // Taken before the next spawn, since back() will then mean another piece.
    Transform& dropped = *f.game().AllEmojis.back().trans;
    const float x = dropped.position().x;
    const Vec2 spawn = f.ContainerToScreen(f.game().watermelonOriginLocalPos);
    f.Down(100, spawn.y);
    f.h().Step();
    f.Move(150, spawn.y);
    f.h().Step();
    f.Up(150, spawn.y);
    f.h().Step();
    EXPECT_NEAR(dropped.position().x, x, 1e-3f);
    // Takes the time since the drop past the 0.51 s wait. If the second release had counted as a
    // drop, a further spawn could follow.
    f.h().RunFor(0.6);
    EXPECT_EQ(f.game().AllEmojis.size(), 2u) << "one spawn for one drop";
}

TEST(PlayField, TwoEqualPiecesMergeOnceAtTheirMidpointWithScoreSplashAndCue) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Taking the cues also empties the record, so the count below starts from nothing.
    SoundController::TakePlayedCues();
    Emoji* a = f.Spawn(3, {-100, Rest(60), 0});
    Emoji* b = f.Spawn(3, {40, Rest(60), 0});
    // A merge destroys pieces, after which the raw pointers a and b must not be used. The Refs
    // turn false instead, and that is how the wait below notices the merge.
    Ref<Emoji> ra(a), rb(b);
    const size_t splashes = f.h().scene().FindObjectsOfType<MergeLiquid>().size(); // the fixture's own builds
    ASSERT_TRUE(f.h().RunUntil([&] { return !ra || !rb; }, 120));
    f.h().Step();
    auto levels = Levels(f);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 4), 1);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 0);
    // A merge is worth the level of the two pieces that went into it, here 3, and not the level 4
    // it produces.
    EXPECT_EQ(f.game().curScore, 3);
    EXPECT_EQ(Count(SoundController::TakePlayedCues(), "merge"), 1);
    EXPECT_EQ(f.h().scene().FindObjectsOfType<MergeLiquid>().size(), splashes + 1);
    f.h().RunFor(1.0);
    EXPECT_EQ(f.h().scene().FindObjectsOfType<MergeLiquid>().size(), 0u) << "the splash is gone after its fade";
}

// Draws the same moment with and without the splash and compares the two pictures pixel by pixel.
// Pixels may differ around the new face but not within its middle, and this is checked at three
// moments of the fade.
TEST(PlayField, TheMergeSplashBurstsAroundTheNewFaceWithoutHidingIt) {
    GameFixture f;
    f.h().RunFor(0.3);
    f.Spawn(5, {0, Rest(80), 0});
    f.h().RunFor(1.0); // the fixture's own splash fades
    Ref<Emoji> upper(f.Spawn(5, {0, Rest(80) + 260, 0}));
    ASSERT_TRUE(f.h().RunUntil([&] { return !upper; }, 120));
    Emoji* merged = nullptr;
    for (Emoji* e : f.Pieces())
        if (e->EmojiIndex() == 6) merged = e;
    ASSERT_TRUE(merged);
    double since = 0; // seconds since the merge
    for (double at : {0.05, 0.2, 0.4}) {
        SCOPED_TRACE(at);
        // The moments are measured from the merge, so only the difference is run: 0.05 s, then
        // 0.15 s, then 0.2 s.
        f.h().RunFor(at - since);
        since = at;
        const Vec2 centre = f.ContainerToScreen(merged->transform().localPosition());
        // A quarter of the width is half the face's radius. A face 200 wide must stay untouched
        // within 50 of its centre.
        const float inner = 0.25f * merged->transform().rect().width;
        std::vector<MergeLiquid*> splashes = f.h().scene().FindObjectsOfType<MergeLiquid>();
        ASSERT_FALSE(splashes.empty());
        ImagePtr with = f.Frame();
        // No step is taken between the two frames, so the splash is the only thing that changes.
        // It is switched on again afterwards so that it can go on fading for the next moment.
        for (MergeLiquid* s : splashes) s->gameObject().SetActive(false);
        ImagePtr without = f.Frame();
        for (MergeLiquid* s : splashes) s->gameObject().SetActive(true);
        int differ = 0, differOnFace = 0;
        for (int y = 0; y < with->h; ++y)
            for (int x = 0; x < with->w; ++x) {
                const Rgb a = PixelAt(with.get(), x, y);
                const Rgb b = PixelAt(without.get(), x, y);
                if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                ++differ;
                // Image rows run against the y axis of ContainerToScreen, so the row is flipped
                // first: in a picture 1920 high, row 0 becomes 1919.
                const float dx = float(x) - centre.x, dy = float(with->h - 1 - y) - centre.y;
                if (dx * dx + dy * dy < inner * inner) ++differOnFace;
            }
        // Without this check, a splash that was not drawn would pass the next one.
        EXPECT_GT(differ, 0) << "the splash shows";
        EXPECT_EQ(differOnFace, 0) << "the splash covers the new face";
    }
}

// The middle piece has an equal neighbour on both sides but can be used up by only one of them.
// One level 3 and one leftover level 2 remain, and the score is 2. Counting both contacts would
// score twice.
TEST(PlayField, APieceTouchingTwoEqualPiecesMergesOnce) {
    GameFixture f;
    f.h().RunFor(0.3);
    f.Spawn(2, {-100, Rest(51), 0});
    f.Spawn(2, {0, Rest(51), 0});
    f.Spawn(2, {100, Rest(51), 0});
    f.h().RunFor(0.1);
    auto levels = Levels(f);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 1);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 2), 1);
    EXPECT_EQ(f.game().curScore, 2);
}

TEST(PlayField, ChainMergesAreStaggeredWithRisingComboCues) {
    GameFixture f;
    f.h().RunFor(0.3);
    // A level-2 piece dropped onto a level-2 piece resting on a level-3 piece, on a level-4 piece.
    f.Spawn(4, {0, Rest(68), 0});
    f.h().RunFor(0.5);
    // Stacks by radius: the level 4 centre rests at -732, its top is 68 higher, and the level 3
    // centre sits another 59 above that, at -605.
    f.Spawn(3, {0, Rest(68) + 68 + 59, 0});
    f.h().RunFor(0.5);
    SoundController::TakePlayedCues();
    // Put back to the values a fresh drop starts from, so the combo cues are numbered from this
    // chain and not from anything that happened while the stack was built.
    f.game().combo = 1;
    f.game().mergeCount = 0;
    // The lower level 2 piece starts at -487, a little above the level 3 piece, and the upper one
    // 110 higher at -377, so it has to fall before the chain begins.
    f.Spawn(2, {0, Rest(68) + 68 + 117 + 60, 0});
    f.Spawn(2, {0, Rest(68) + 68 + 117 + 170, 0});
    f.h().RunFor(2.0);
    auto cues = SoundController::TakePlayedCues();
    EXPECT_EQ(Count(cues, "merge"), 3);
    EXPECT_EQ(Count(cues, "Combo_2"), 1);
    EXPECT_EQ(Count(cues, "Combo_3"), 1);
    auto levels = Levels(f);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 5), 1);
    // The chain runs 2+2 to 3, 3+3 to 4 and 4+4 to 5. Each merge adds the level of its pair, 9
    // points in all, and one level 5 piece is left.
    EXPECT_EQ(f.game().curScore, 2 + 3 + 4);
}

TEST(PlayField, ChainsPastTheLastComboCueKeepPlayingItWithoutLogLines) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Created after the game has started, so only lines logged during the merge are counted.
    facefall::test::LogCapture log;
    SoundController::TakePlayedCues();
    f.game().combo = SoundController::PRELOAD_COMBO_COUNT + 1; // a long chain after one drop
    f.Spawn(3, {-100, Rest(60), 0});
    f.Spawn(3, {40, Rest(60), 0});
    f.h().RunFor(0.5);
    const auto cues = SoundController::TakePlayedCues();
    EXPECT_EQ(Count(cues, "Combo_12"), 1) << ::testing::PrintToString(cues);
    // The counter itself is not capped. It rises by one for this merge, and only the choice of cue
    // stops at the last one.
    EXPECT_EQ(f.game().combo, SoundController::PRELOAD_COMBO_COUNT + 2);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.Problems();
}

TEST(PlayField, TopLevelsMergeWithTheirOwnCuesAndTheTopNeverMerges) {
    struct Case {
        int level;
        int expectLevel; // what remains
        const char* cue; // nullptr: no merge
    };
    // Two pieces of 19 make a 20 with its own cue, and two of 20 make a 21 with the plain one. Two
    // of 21 stay as they are, score nothing and leave both on the field.
    const Case cases[] = {{19, 20, "merge_watermelon"}, {20, 21, "merge"}, {21, 21, nullptr}};
    for (const Case& c : cases) {
        GameFixture f;
        f.h().RunFor(0.3);
        SoundController::TakePlayedCues();
        // Sets both the spacing and the height: the two centres are 2r apart, and r above the
        // floor.
        const float r = c.level == 21 ? 100 : 300;
        f.Spawn(c.level, {-r, Rest(r), 0});
        f.Spawn(c.level, {r, Rest(r), 0});
        f.h().RunFor(1.5);
        auto levels = Levels(f);
        auto cues = SoundController::TakePlayedCues();
        if (c.cue) {
            EXPECT_EQ(std::count(levels.begin(), levels.end(), c.expectLevel), 1) << c.level;
            EXPECT_EQ(Count(cues, c.cue), 1) << c.level;
            EXPECT_EQ(f.game().curScore, c.level);
        } else {
            EXPECT_EQ(std::count(levels.begin(), levels.end(), 21), 2);
            EXPECT_EQ(f.game().curScore, 0);
        }
    }
}

TEST(PlayField, MergingToLevelNineOpensTheNewEmojiScreenEveryTime) {
    GameFixture f;
    f.h().RunFor(0.3);
    for (int round = 0; round < 2; ++round) {
        f.Spawn(8, {-120, Rest(115), 0});
        f.Spawn(8, {120, Rest(115), 0});
        f.h().RunFor(0.5);
        EXPECT_EQ(MergeNewEmojiView::emojiIndex, 9);
        EXPECT_TRUE(IsOpen(f, ViewName::MERGE_NEW_EMOJI_VIEW)) << "round " << round;
        // Clears the new face away before the next round. Otherwise the second level 9 piece could
        // meet the first and merge with it, and no level 9 would be left to look for.
        for (Emoji* e : f.Pieces())
            if (e->EmojiIndex() == 9) Destroy(&e->gameObject());
        f.h().Step();
    }
}

// The label trails behind curScore, which holds the full total, and catches up one point every
// 0.06 s.
TEST(PlayField, ScoreLabelCountsUpOnePointPerStep) {
    GameFixture f;
    f.h().RunFor(0.3);
    EXPECT_EQ(f.Label("ScoreText"), "0");
    f.game().AddScore(5);
    EXPECT_EQ(f.Label("ScoreText"), "1") << "the first step is at once";
    // Two more steps of 0.06 s take the label from 1 to 3. The extra millisecond keeps the second
    // step from landing exactly on the boundary.
    f.h().RunFor(0.06 * 2 + 0.001);
    EXPECT_EQ(f.Label("ScoreText"), "3");
    f.h().RunFor(0.5);
    EXPECT_EQ(f.Label("ScoreText"), "5");
    EXPECT_EQ(f.game().curScore, 5);
}

TEST(PlayField, OverlappingCountsRunTheLabelUpToTheNewestTotalAndARestartEndsThem) {
    GameFixture f;
    f.h().RunFor(0.3);
    std::vector<int> shown;
    // Steps frame by frame and notes the label after each one, so even a single frame with a wrong
    // number is caught.
    auto watch = [&](double seconds) {
        for (const double end = f.h().time() + seconds; f.h().time() < end;) {
            f.h().Step();
            shown.push_back(std::stoi(f.Label("ScoreText")));
        }
    };
    // Overlapping equal pieces merge at once: seven points count up over 0.42 s, and the
    // next merge, accepted 0.1 s later and carried out 0.2 s after that, counts meanwhile.
    f.Spawn(7, {-300, Rest(100), 0});
    f.Spawn(7, {-280, Rest(100), 0});
    watch(0.1);
    f.Spawn(2, {300, Rest(50), 0});
    f.Spawn(2, {280, Rest(50), 0});
    watch(1.0);
    ASSERT_EQ(f.game().curScore, 9);
    // A label that dropped back, even for one frame, would show two counts writing over each
    // other.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.back(), 9);

    f.Spawn(7, {-300, Rest(100), 0});
    f.Spawn(7, {-280, Rest(100), 0});
    // Seven points take longer than 0.1 s to count up, so the restart comes while the label is
    // still moving.
    watch(0.1);
    f.game().RestartGame();
    shown.clear();
    watch(0.5);
    // Compares with as many zeros as there were frames: the label must read 0 in each of them, not
    // just at the end.
    EXPECT_EQ(shown, std::vector<int>(shown.size(), 0)) << "the old game's count stops at the restart";
}

TEST(PlayField, TheScoreStopsAtTheLimitOfItsInt) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Both values start 2 below the limit. Had shownScore stayed at 0, the label would have to
    // count through two thousand million points, one at a time.
    f.game().curScore = f.game().shownScore = 2147483647 - 2;
    // Only 2 of the 5 points fit. The sum has to be held at the limit, because going past it would
    // overflow the int.
    f.game().AddScore(5);
    f.h().RunFor(0.5);
    EXPECT_EQ(f.game().curScore, 2147483647);
    EXPECT_EQ(f.Label("ScoreText"), "2147483647") << "the label stops there too";
}

namespace {
/// A shelf in the container whose top is at `top`, so a piece can rest across the danger line.
GameObject* Shelf(GameFixture& f, float x, float top) {
    GameObject* shelf = GameObject::Create("Shelf", f.game().mEmojiParent.Get());
    // The position is the centre of a box 40 high, so it lies 20 below the top. A top at 100 gives
    // a centre at 80 and a shelf from 60 to 100.
    shelf->transform().SetLocalPosition({x, top - 20, 0});
    shelf->AddComponent<BoxCollider2D>()->SetSize({300, 40});
    return shelf;
}
} // namespace

// Rests a landed piece across the danger line, times the countdown from the moment it starts, and
// then lets a second piece run out of time after the game is already over.
TEST(PlayField, ALandedPieceOnTheLineEndsTheGameOnceAfterTwoSeconds) {
    GameFixture f;
    f.h().RunFor(0.3);
    Shelf(f, -300, 100);
    Emoji* first = f.Spawn(6, {-300, 195, 0});
    f.h().Step(); // it starts (not landed), then lands on the shelf
    first->SetHasLanded(true);
    ASSERT_TRUE(f.h().RunUntil([&] { return first->startCount; }, 5))
        << "the first fixed step of the overlap starts it";
    // Measured from the start of the countdown and not from the spawn, so the time spent settling
    // on the shelf does not blur the 2 s.
    const double t0 = f.h().time();
    f.h().RunFor(1.5);
    ASSERT_FALSE(f.game().IsGameOver());
    EXPECT_FALSE(first->mRb->IsAwake()) << "asleep on the shelf, its trigger stays still count";
    ASSERT_TRUE(f.h().RunUntil([&] { return f.game().IsGameOver(); }, 400));
    EXPECT_NEAR(f.h().time() - t0, 2.0, 0.05);
    EXPECT_TRUE(IsOpen(f, ViewName::GAME_FINISH_VIEW));
    // A second piece whose timer runs out later opens no second result screen.
    Shelf(f, 300, 100);
    Emoji* second = f.Spawn(5, {300, 185, 0});
    f.h().Step();
    second->SetHasLanded(true);
    // Started by hand, so the second countdown does not depend on the trigger while the game is
    // over.
    second->CountDownLineTime();
    f.h().RunFor(2.5);
    EXPECT_EQ(Count(f.OpenScreens(), "GameFinishView"), 1);
}

TEST(PlayField, LeavingTheLineRefillsTheTimerAndFallingThroughStartsNone) {
    GameFixture f;
    f.h().RunFor(0.3);
    GameObject* shelf = Shelf(f, 0, 100);
    Emoji* e = f.Spawn(6, {0, 195, 0});
    f.h().Step();
    e->SetHasLanded(true);
    // Stops just short of the 2 s limit, so the timer has nearly run out when the piece leaves the
    // line.
    f.h().RunFor(1.9);
    EXPECT_TRUE(e->startCount);
    EXPECT_FALSE(f.game().IsGameOver());
    Destroy(shelf);
    e->transform().SetLocalPosition({0, -400, 0}); // off the line at once
    f.h().RunFor(0.1);
    EXPECT_FALSE(e->startCount);
    // The timer is full again, not paused with about 0.1 s left, so touching the line once more
    // grants the whole time.
    EXPECT_FLOAT_EQ(e->lineTime, Emoji::GameOverTime);
    EXPECT_FALSE(f.game().IsGameOver());

    Emoji* falling = f.Spawn(3, {300, 400, 0});
    // The piece may be destroyed during any of the steps, so the Ref is tested both before a step
    // and again after it.
    Ref<Emoji> rf(falling);
    for (int i = 0; i < 60 && rf; ++i) {
        f.h().Step();
        if (rf) {
            EXPECT_FALSE(rf->startCount) << "a piece that has not landed starts no timer";
        }
    }
}

TEST(PlayField, ATopLevelPieceOnTheLineNeverEndsTheGame) {
    GameFixture f;
    f.h().RunFor(0.3);
    f.Spawn(21, {0, Rest(100), 0});
    // Twice the 2 s that would end the game for a smaller piece.
    f.h().RunFor(4.0);
    EXPECT_FALSE(f.game().IsGameOver());
    EXPECT_FALSE(f.Pieces().empty());
}

TEST(PlayField, ContinueRemovesSmallPiecesOneByOneThenResumes) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Ten pieces of levels 1 to 6 and then 1 to 4, spaced 100 apart from -450 to 450. Neighbours
    // always differ in level, so none merges with the one beside it.
    for (int i = 0; i < 10; ++i) f.Spawn(1 + i % 6, {-450.f + 100 * i, Rest(100), 0});
    // Level 7 is the smallest level that a continue leaves in place.
    f.Spawn(7, {0, 0, 0});
    f.h().RunFor(0.05);
    f.game().SetGameOver(true);
    const size_t before = f.Pieces().size();
    f.game().ContinueGame();
    EXPECT_EQ(f.Pieces().size(), before - 1) << "the first removal is at once";
    EXPECT_TRUE(f.game().IsGameOver());
    // Checks on both sides of the 0.45 s: still over after 0.4 s, and playing again by 0.47 s.
    f.h().RunFor(0.4);
    EXPECT_TRUE(f.game().IsGameOver());
    f.h().RunFor(0.07);
    EXPECT_FALSE(f.game().IsGameOver()) << "play resumes 0.45 s after the press";
    // Whatever is left must be level 7 or higher, or else the waiting piece, which stays whatever
    // its level.
    for (Emoji* e : f.Pieces())
        EXPECT_TRUE(e->EmojiIndex() >= 7 || &e->transform() == f.game().AllEmojis.back().trans.Get());

    // Here the waiting piece is the only one, so ContinueGame() resumes within the call itself,
    // without a single step.
    GameFixture g;
    g.game().SetGameOver(true);
    g.game().ContinueGame();
    EXPECT_FALSE(g.game().IsGameOver()) << "nothing to remove: at once";
}

TEST(PlayField, RestartLeavesOneFreshPieceAZeroScoreAndTheBest) {
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 77})"});
    f.h().RunFor(0.3);
    f.Spawn(5, {0, Rest(80), 0});
    // 12 points stay below the saved best of 77, so the best must come through the restart
    // unchanged.
    f.game().AddScore(12);
    f.h().RunFor(1);
    f.game().SetGameOver(true);
    f.game().RestartGame();
    f.h().Step();
    ASSERT_EQ(f.Pieces().size(), 1u);
    EXPECT_EQ(f.Pieces()[0]->EmojiIndex(), 1);
    EXPECT_EQ(f.Label("ScoreText"), "0");
    EXPECT_NE(f.Label("BestScoreText").find("77"), std::string::npos);
    EXPECT_FALSE(f.game().IsGameOver());
}

// Tries a score below, equal to and above the saved best. The file is read back as text, since the
// value in memory alone would not show whether anything was written.
TEST(PlayField, BestScoreIsSavedOnlyWhenBeaten) {
    const std::string original = R"({"USER_BEST_SCORE": 100})";
    for (int score : {80, 100, 120}) {
        GameFixture f({.saveJson = original});
        f.game().curScore = score;
        f.game().SetGameOver(true);
        f.game().CheckNeedRefreshBestScore();
        EXPECT_EQ(UserDataController::Instance().GameRecordData->UserBestScore, std::max(score, 100));
        std::ifstream in(f.savePath());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (score > 100)
            EXPECT_NE(text.find("120"), std::string::npos) << text;
        else
            EXPECT_EQ(text, original) << "an equal or lower score writes nothing";
    }
}

// Asks for three merges in one frame and follows the score to see when each is carried out. The
// first adds its points inside the call, and the others wait in a queue, 0.2 s apart.
TEST(PlayField, MergesAcceptedTogetherAreCarriedOutTwoTenthsOfASecondApart) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Three pairs far apart, each asked to merge in the same frame (as a chain reaction does).
    // Each pair's pieces stand far enough apart (their squash grows them by half) not to touch.
    struct Pair {
        int level;
        float x, halfGap;
    };
    // The pieces stand at -470 and -290, at -130 and 130, and at 230 and 530. The levels differ,
    // so each rise of the score tells which pair has merged.
    const Pair pairs[] = {{2, -380, 90}, {5, 0, 130}, {6, 380, 150}};
    std::vector<std::pair<Emoji*, Emoji*>> pieces;
    for (const Pair& p : pairs)
        pieces.push_back(
            {f.Spawn(p.level, {p.x - p.halfGap, Rest(100), 0}), f.Spawn(p.level, {p.x + p.halfGap, Rest(100), 0})});
    f.h().Step();
    f.game().mergeCount = 0;
    f.game().curScore = 0;
    const double t0 = f.h().time();
    for (size_t i = 0; i < pieces.size(); ++i)
        f.game().MergeEmoji(&pieces[i].first->transform(), &pieces[i].second->transform(), pairs[i].level);
    // Starts with the score straight after the three calls and before any step, so a first merge
    // carried out at once already shows here as 2.
    std::vector<std::pair<double, int>> changes{{0.0, f.game().curScore}};
    while (f.h().time() - t0 < 0.6) {
        f.h().Step();
        // Notes a time only when the score changes, leaving one entry for each merge. The 0.6 s
        // window reaches past the last one, due at 0.4 s.
        if (f.game().curScore != changes.back().second) changes.push_back({f.h().time() - t0, f.game().curScore});
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].second, 2) << "the first is carried out at once";
    // A merge can only happen on a frame, so it may be off by up to one frame of 1/60 s.
    EXPECT_NEAR(changes[1].first, 0.2, 1.0 / 60 + 1e-6);
    EXPECT_EQ(changes[1].second, 2 + 5);
    EXPECT_NEAR(changes[2].first, 0.4, 1.0 / 60 + 1e-6);
    EXPECT_EQ(changes[2].second, 2 + 5 + 6);
    EXPECT_EQ(f.game().mergeCount, 1) << "it does not fall below 1 until the next spawn";
}
