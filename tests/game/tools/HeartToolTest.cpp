// The heart tool as a player meets it: arming turns the waiting piece into a heart, the
// release spends it, and the heart merges with whatever it touches but the top level.
#include "ToolDriver.h"

#include "engine/assets/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/animation/ButtonParticleMove.h"
#include "game/SoundController.h"
#include "game/screens/ViewName.h"
#include "game/tools/HeartTail.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace facefall::test;

namespace {
// Returns the piece of the last record. Right after a drop that is still the falling piece, until
// the next one appears.
Emoji* Waiting(GameFixture& f) { return f.game().AllEmojis.back().trans->gameObject().GetComponent<Emoji>(); }

std::shared_ptr<Sprite> FaceOf(const Emoji& e) { return e.gameObject().GetComponent<Image>()->sprite; }
} // namespace

TEST(HeartTool, ArmingMakesTheWaitingPieceAHeartAndDisarmingGivesItsFaceBack) {
    GameFixture f(WithStocks(0, 2));
    f.h().RunFor(0.3);
    Emoji* piece = Waiting(f);
    // Keeps the sprite itself, so the later check can tell that exactly this face came back.
    const auto own = FaceOf(*piece);
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    EXPECT_TRUE(f.game().onHeart);
    EXPECT_FALSE(piece->IsHeart()) << "it turns at the end of the shrink";
    // The mode is on at once, but the piece turns only after shrinking; half a second covers the
    // shrink and the growth back to scale 1.
    f.h().RunFor(0.5);
    EXPECT_TRUE(piece->IsHeart());
    EXPECT_EQ(FaceOf(*piece), Resources::Load<Sprite>(Emoji::HEART_SPRITE));
    // The piece carries its face in two images, and both have to change together.
    EXPECT_EQ(piece->mEmojiIcon->sprite, FaceOf(*piece));
    EXPECT_NEAR(piece->transform().localScale().x, 1, 1e-3f);
    EXPECT_EQ(Effects(f, "HeartStream"), 1);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 1);

    ASSERT_TRUE(TapGame(f, "HeartButton"));
    f.h().RunFor(0.5);
    EXPECT_FALSE(f.game().onHeart);
    EXPECT_FALSE(piece->IsHeart());
    EXPECT_EQ(FaceOf(*piece), own);
    // The stream and the button particle may linger after disarming, but not beyond this wait.
    f.h().RunFor(3.1);
    EXPECT_EQ(Effects(f, "HeartStream"), 0) << "the stream stops and goes";
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0);
    EXPECT_EQ(HeartStock(), 2);
}

TEST(HeartTool, TheButtonLeavesPiecesAloneWhileTheBombIsArmedOrThePieceIsFalling) {
    GameFixture f(WithStocks(1, 1));
    RestingPiece(f, 4, -300);
    f.h().RunFor(0.5);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    // The bomb is armed, so this tap must be refused without disarming anything or touching the
    // waiting piece.
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    EXPECT_FALSE(f.game().onHeart);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    EXPECT_FALSE(f.game().onBoom) << "and the bomb refuses while the heart is armed";
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    // The second part must start with the heart unarmed, or the release below would spend it.
    ASSERT_FALSE(f.game().onHeart);

    f.DropAt(540);
    // Taken right after the release, while the falling piece is still the last record.
    Emoji* falling = Waiting(f);
    ASSERT_TRUE(f.game().AllEmojis.back().isDropped);
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    f.h().RunFor(0.3);
    EXPECT_FALSE(f.game().onHeart);
    EXPECT_FALSE(falling->IsHeart()) << "a dropped piece does not become a free heart";
    EXPECT_EQ(HeartStock(), 1);
}

TEST(HeartTool, ReleasingAnArmedHeartSpendsItSilentlyAndItMergesWithALevelSeven) {
    GameFixture f(WithStocks(0, 1));
    Emoji* seven = RestingPiece(f, 7, 0);
    Ref<Emoji> sevenRef(seven);
    f.h().RunFor(1.0);
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    // The change has to be complete before the release, so that a real heart falls.
    f.h().RunFor(0.5);
    Ref<Emoji> heart(Waiting(f));
    SoundController::TakePlayedCues();
    f.DropAt(540);
    // Checked straight after the release with no extra waiting: the heart is paid for when it is
    // let go, not when it merges.
    EXPECT_EQ(HeartStock(), 0);
    EXPECT_NE(ReadFile(f.savePath()).find("\"HEART_BUTTON_COUNT\": 0"), std::string::npos);
    EXPECT_EQ(f.Label("HeartButton/CountText"), "0");
    EXPECT_FALSE(f.game().onHeart);
    EXPECT_TRUE(heart->IsHeart()) << "it stays a heart";
    const auto cues = SoundController::TakePlayedCues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "drop"), 0);
    f.h().RunFor(0.15);
    EXPECT_EQ(CountOf<HeartTail>(f), 1);
    // The limit of 240 makes a heart that never merges fail the test instead of running on.
    ASSERT_TRUE(f.h().RunUntil([&] { return !heart; }, 240));
    EXPECT_FALSE(sevenRef);
    // One more step brings the merged piece into the list before it is counted.
    f.h().Step();
    int eights = 0;
    for (Emoji* e : f.Pieces()) eights += e->EmojiIndex() == 8;
    EXPECT_EQ(eights, 1);
    // The merge earns 7, the level the heart met, not the 8 it produced.
    EXPECT_EQ(f.game().curScore, 7);
    EXPECT_EQ(Effects(f, "HeartPoof"), 1);
    f.h().RunFor(2.2);
    EXPECT_EQ(Effects(f, "HeartPoof"), 0);
    EXPECT_EQ(CountOf<HeartTail>(f), 0) << "the trail ends with its heart";
}

TEST(HeartTool, AHeartOnTheTopLevelNeitherMergesNorLands) {
    GameFixture f(WithStocks(0, 1));
    Ref<Emoji> top(RestingPiece(f, 21, 0));
    // The build's screen needs this step to open before it can be closed.
    f.h().Step();
    KWGameUtil::ViewController::CloseView(ViewName::MERGE_NEW_EMOJI_VIEW, nullptr); // opened by the build
    f.h().RunFor(1.0);
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    f.h().RunFor(0.5);
    Ref<Emoji> heart(Waiting(f));
    f.DropAt(540);
    const float topOfSun = top->transform().localPosition().y + top->transform().rect().width / 4;
    // Waits until the heart is within 200 units above the top piece; the 0.3 s that follow give it
    // time to touch.
    ASSERT_TRUE(f.h().RunUntil([&] { return heart->transform().localPosition().y < topOfSun + 200; }, 240));
    f.h().RunFor(0.3);
    EXPECT_TRUE(top);
    ASSERT_TRUE(heart);
    EXPECT_TRUE(heart->IsHeart());
    EXPECT_EQ(f.game().curScore, 0);
    // The heart may roll off and drop to the floor, where landing is allowed. The checks therefore
    // apply only while it is above -700.
    if (heart->transform().localPosition().y > -700) {
        EXPECT_FALSE(heart->HasLanded()) << "resting on the sun is not landing";
        // The trail belongs to a heart that has not landed, so it must still be there.
        EXPECT_EQ(CountOf<HeartTail>(f), 1);
    }
}

TEST(HeartTool, ARestartDisarmsTheHeart) {
    GameFixture f(WithStocks(0, 1));
    f.h().RunFor(0.3);
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    f.h().RunFor(0.5);
    f.game().RestartGame();
    f.h().RunFor(3.2);
    EXPECT_FALSE(f.game().onHeart);
    // The piece is looked up again after the restart, since the one that was armed may be gone.
    EXPECT_FALSE(Waiting(f)->IsHeart());
    EXPECT_EQ(Effects(f, "HeartStream"), 0);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0);
    // Only a release spends a heart, so a restart while armed leaves the stock at 1.
    EXPECT_EQ(HeartStock(), 1);
}
