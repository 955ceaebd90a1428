// The bomb tool as a player meets it: the bomb button, the mask and button particles, the
// tap that picks a target, the throw's timeline, and what the blast keeps.
#include "ToolDriver.h"

#include "engine/assets/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/animation/ButtonParticleMove.h"
#include "game/SoundController.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"
#include "game/tools/WhiteSmokeMove.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace facefall::test;

namespace {
Image* Mask(GameFixture& f) { return GameElement(f, "Mask")->gameObject().GetComponent<Image>(); }
// Reads the mask's own active flag, so a mask faded to nothing but still active counts as shown.
bool MaskShown(GameFixture& f) { return Mask(f)->gameObject().activeSelf(); }

// Lists the levels on the field in rising order. The last record in AllEmojis is the waiting piece
// and is left out, so a field of 5 and 2 under a waiting 1 gives {2, 5}. Sorting makes the result
// independent of the order in which the pieces are found.
std::vector<int> Levels(GameFixture& f) {
    std::vector<int> out;
    for (Emoji* e : f.Pieces())
        if (e != f.game().AllEmojis.back().trans->gameObject().GetComponent<Emoji>()) out.push_back(e->EmojiIndex());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(BombTool, EmptyStockOpensTheRewardScreenForThatToolAndChangesNothingElse) {
    struct Case {
        const char* button;
        BtnType kind;
        const char* picture;
    } cases[] = {{"BoomButton", BtnType::Boom, "Images/Buttons/boom_btn"},
                 {"HeartButton", BtnType::Heart, "Images/Buttons/heart_btn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GameFixture f(WithStocks(0, 0));
        RestingPiece(f, 4, -300);
        f.h().RunFor(1.0); // the piece's splash has gone
        // btnType is static and keeps its value between fixtures. Setting it to the other tool
        // first means the later check can pass only if the tap wrote it.
        VideoGetBtnToolView::btnType = c.kind == BtnType::Boom ? BtnType::Heart : BtnType::Boom;
        // Counted just before the tap; a splash still fading at this point would lower the later
        // count and spoil the difference.
        const size_t objects = f.h().scene().ObjectCount();
        ASSERT_TRUE(TapGame(f, c.button));
        LetOpen(f);
        ASSERT_TRUE(OpenView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW));
        EXPECT_EQ(VideoGetBtnToolView::btnType, c.kind);
        Image* picture = ViewComponent<Image>(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW, "Panel/BtnImage");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->sprite, Resources::Load<Sprite>(c.picture));
        EXPECT_FALSE(f.game().onBoom);
        EXPECT_FALSE(f.game().onHeart);
        EXPECT_FALSE(MaskShown(f));
        EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0);
        EXPECT_FALSE(f.game().AllEmojis.back().trans->gameObject().GetComponent<Emoji>()->IsHeart());
        EXPECT_EQ(BoomStock(), 0);
        EXPECT_EQ(HeartStock(), 0);
        // The screen is the only new thing in the scene.
        const size_t screenObjects = f.h().scene().ObjectCount() - objects;
        GameObject* view = OpenView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW);
        // Each object has one Transform, and passing true includes inactive children, so this is
        // the number of objects the screen consists of.
        EXPECT_EQ(screenObjects, view->GetComponentsInChildren<Transform>(true).size());
    }
}

TEST(BombTool, TheButtonArmsAndDisarmsWithMaskAndParticlesAndSpendsNothing) {
    GameFixture f(WithStocks(2, 0));
    f.h().RunFor(0.3);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    EXPECT_FALSE(f.game().onBoom) << "with only the waiting piece the button does nothing";
    EXPECT_FALSE(MaskShown(f));

    RestingPiece(f, 4, -300);
    f.h().RunFor(0.3);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    EXPECT_TRUE(f.game().onBoom);
    EXPECT_TRUE(MaskShown(f));
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 1);
    // Long enough for the mask to finish fading in, so its alpha can be compared with the final
    // value.
    f.h().RunFor(0.35);
    EXPECT_NEAR(Mask(f)->color.a, PlayRules::MASK_ALPHA, 1e-3f);

    ASSERT_TRUE(TapGame(f, "BoomButton"));
    EXPECT_FALSE(f.game().onBoom);
    f.h().RunFor(0.35);
    EXPECT_FALSE(MaskShown(f)) << "faded out, then hidden";
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 1) << "the particle fades out before it goes";
    // The particle outlives the mask: it is still present 0.35 s after disarming and has to be
    // gone 3 s later.
    f.h().RunFor(3);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0);
    EXPECT_EQ(BoomStock(), 2);
    EXPECT_EQ(f.Label("BoomButton/CountText"), "2");
}

TEST(BombTool, TapsThatFindNoOtherPieceSpendNothingAndMoveNothing) {
    GameFixture f(WithStocks(1, 0));
    RestingPiece(f, 4, -300);
    f.h().RunFor(0.3);
    f.DropAt(800);
    Emoji* dropped = f.game().AllEmojis.back().trans->gameObject().GetComponent<Emoji>();
    // Only 0.1 s after the drop the next piece has not come yet, so the falling piece is still the
    // last record.
    f.h().RunFor(0.1);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    ASSERT_TRUE(f.game().onBoom);
    // The three points are an empty spot right of the resting piece, a spot low down at the floor,
    // and the piece just dropped. That last one is a real piece, but it must not be accepted as a
    // target.
    const Vec2 empty = f.ContainerToScreen({250, -300, 0});
    const Vec2 floor = f.ContainerToScreen({0, -820, 0});
    for (Vec2 p : {empty, floor, PieceOnScreen(f, *dropped)}) {
        f.Tap(p.x, p.y);
        EXPECT_TRUE(f.game().onBoom);
    }
    EXPECT_EQ(CountOf<ThrowBoomAni>(f), 0);
    EXPECT_EQ(BoomStock(), 1);

    // Once the next piece waits, presses, drags and releases leave it where it is.
    f.h().RunFor(0.6);
    ASSERT_TRUE(f.game().onBoom);
    Transform& waiting = *f.game().AllEmojis.back().trans;
    // A copy of the position, because the transform itself is read again after the drag.
    const Vec3 before = waiting.position();
    // Goes through a full press, drag and release towards x 200 while the bomb is still armed; the
    // piece must neither follow nor fall.
    f.DropAt(200);
    f.h().RunFor(0.3);
    EXPECT_FALSE(f.game().AllEmojis.back().isDropped);
    EXPECT_NEAR(waiting.position().x, before.x, 1e-4f);
}

TEST(BombTool, OneThrowFollowsItsTimeline) {
    GameFixture f(WithStocks(1, 0));
    Emoji* target = RestingPiece(f, 5, 200);
    f.h().RunFor(1.0);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    // The Ref turns false when the piece is destroyed. The raw pointer may be used only until the
    // bomb arrives.
    Ref<Emoji> ref(target);
    // Empties the cue record, so the counts at the end cover the throw alone.
    SoundController::TakePlayedCues();
    // Each time below is measured from this moment, not from the previous wait, so frame rounding
    // does not add up along the timeline.
    const double t0 = f.h().time();
    const Vec2 at = PieceOnScreen(f, *target);
    // Press and release are sent separately to show that the throw starts with the press. The
    // release comes a frame later and must not drop the waiting piece.
    f.Down(at.x, at.y);
    f.h().Step();
    // The frame of the press: spent and saved, the aim shown, the bomb at the bomb button.
    EXPECT_EQ(BoomStock(), 0);
    EXPECT_NE(ReadFile(f.savePath()).find("\"BOOM_BUTTON_COUNT\": 0"), std::string::npos);
    EXPECT_EQ(f.Label("BoomButton/CountText"), "0");
    EXPECT_TRUE(target->mAimImage->gameObject().activeSelf());
    auto bombs = f.h().scene().FindObjectsOfType<ThrowBoomAni>();
    ASSERT_EQ(bombs.size(), 1u);
    Ref<ThrowBoomAni> bomb(bombs[0]);
    Transform* button = GameElement(f, "BoomButton");
    EXPECT_NEAR(bomb->transform().position().x, button->position().x, 0.05f);
    // The object itself lives on until the bomb arrives; only its record goes with the press.
    EXPECT_EQ(std::count_if(f.game().AllEmojis.begin(), f.game().AllEmojis.end(),
                            [&](const WatermelonEmojiInfo& r) { return r.trans == &target->transform(); }),
              0)
        << "its record leaves the list at once";
    f.Up(at.x, at.y);

    f.h().RunUntil(t0 + 0.25);
    EXPECT_FALSE(f.game().onBoom) << "bomb mode ends 0.2 s after the throw";
    f.h().RunUntil(t0 + 0.35);
    EXPECT_FALSE(MaskShown(f)) << "faded out from the tap on";
    // Near the peak of the flight, where the bomb is drawn largest.
    f.h().RunUntil(t0 + 1.1);
    EXPECT_NEAR(bomb->transform().localScale().x, ThrowBoomAni::PEAK_SCALE, 0.05f);
    // Arrival is due 1.5 s after the press and is bracketed by checks at 1.45 s and 1.55 s. The
    // other moments are bracketed in the same way.
    f.h().RunUntil(t0 + 1.45);
    EXPECT_TRUE(ref) << "the target waits for the bomb";
    EXPECT_FALSE(bomb->mCc);
    f.h().RunUntil(t0 + 1.55);
    EXPECT_FALSE(ref) << "destroyed on arrival";
    ASSERT_TRUE(bomb->mCc);
    // A trigger reports the pieces it meets without pushing them, so the blast circle does not
    // shove the field about.
    EXPECT_TRUE(bomb->mCc->isTrigger());
    EXPECT_FLOAT_EQ(bomb->mCc->radius(), PlayRules::BLAST_RADIUS);
    // The picture is hidden through its alpha because the bomb's object has to stay: it carries
    // the blast circle.
    EXPECT_EQ(bomb->gameObject().GetComponent<Image>()->color.a, 0.f) << "hidden";
    EXPECT_EQ(Effects(f, "GasExplosionFire"), 1);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 1) << "fading out";
    // The circle stays for 1.2 s after arrival at 1.5 s, so the bomb goes at about 2.7 s, between
    // these two checks.
    f.h().RunUntil(t0 + 2.65);
    EXPECT_TRUE(bomb);
    f.h().RunUntil(t0 + 2.75);
    EXPECT_FALSE(bomb) << "the bomb and its blast circle go 1.2 s after arrival";
    EXPECT_EQ(Effects(f, "GasExplosionFire"), 1);
    // The fire has ended by now and the smoke has taken over, lasting about two seconds more.
    f.h().RunUntil(t0 + 3.55);
    EXPECT_EQ(Effects(f, "GasExplosionFire"), 0);
    EXPECT_EQ(CountOf<WhiteSmokeMove>(f), 1);
    f.h().RunUntil(t0 + 5.45);
    EXPECT_EQ(CountOf<WhiteSmokeMove>(f), 1);
    f.h().RunUntil(t0 + 5.6);
    EXPECT_EQ(CountOf<WhiteSmokeMove>(f), 0);

    EXPECT_EQ(f.game().curScore, 0) << "a blasted piece scores nothing";
    EXPECT_FALSE(f.game().AllEmojis.back().isDropped) << "the throwing tap's release dropped nothing";
    const auto cues = SoundController::TakePlayedCues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "drop"), 0);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "merge"), 1) << "the target's removal";
}

TEST(BombTool, TheBlastKeepsOnlyTheHighestLevelItMeets) {
    // Around a level-1 target, placed just before the bomb arrives: left, right, on top.
    struct Case {
        // The first three cases hold the same levels in different places, so the 5 stands once on
        // the right, once on the left and once on top. It has to survive wherever it is met; a
        // single neighbour survives too.
        std::vector<int> around;
        std::vector<int> left;
    } cases[] = {{{2, 5, 3}, {5}}, {{5, 3, 2}, {5}}, {{3, 2, 5}, {5}}, {{4}, {4}}, {{}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.around));
        GameFixture f(WithStocks(1, 0));
        Emoji* target = RestingPiece(f, 1, 0);
        RestingPiece(f, 2, -480); // out of reach
        f.h().RunFor(1.0);
        ASSERT_TRUE(TapGame(f, "BoomButton"));
        TapPiece(f, *target);
        // About 0.2 s of the 1.5 s flight is left, so the neighbours have little time to roll away
        // before the blast.
        f.h().RunFor(1.3);
        for (size_t i = 0; i < c.around.size(); ++i) {
            Emoji* e = RestingPiece(f, c.around[i], i == 0 ? -175.f : 175.f);
            // The third piece would share x 175 with the second, so it is moved to the middle, at
            // a height worked out from its own width.
            if (i == 2) e->transform().SetLocalPosition({0, -710 + e->transform().rect().width / 2 + 2, 0});
        }
        // Runs past the arrival and the 1.2 s in which the circle can still meet pieces.
        f.h().RunFor(2);
        std::vector<int> expected = c.left;
        // The level 2 placed out of reach survives each case, so {5} becomes {2, 5} and an empty
        // field becomes {2}. The level 1 target never appears.
        expected.push_back(2);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Levels(f), expected);
        EXPECT_EQ(f.game().curScore, 0);
    }
}

TEST(BombTool, BetweenEqualHighestLevelsThePieceMetLastRemains) {
    GameFixture f(WithStocks(1, 0));
    Emoji* target = RestingPiece(f, 1, 0);
    Ref<Emoji> first(RestingPiece(f, 5, -190));
    f.h().RunFor(1.0);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    TapPiece(f, *target);
    f.h().RunFor(1.6); // arrival: the first level 5 is in the circle
    // A piece alone in the circle is kept, so it is the later arrival of its equal that removes
    // it.
    ASSERT_TRUE(first);
    // The circle closes about 2.7 s after the tap, which leaves this piece roughly a second to
    // fall into it.
    Ref<Emoji> second(f.Spawn(5, {180, -500, 0})); // falls into the circle while it is open
    f.h().RunFor(1.5);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

TEST(BombTool, ASecondTapBeforeBombModeEndsSpendsOnlyWhatIsLeft) {
    GameFixture f(WithStocks(1, 0));
    Emoji* a = RestingPiece(f, 3, -300);
    Emoji* b = RestingPiece(f, 4, 300);
    f.h().RunFor(1.0);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    TapPiece(f, *a);
    // The first tap took the only bomb, so this one finds the mode still on but the stock at 0,
    // and must neither throw nor push the count below zero.
    TapPiece(f, *b);
    // Guards the setup: had bomb mode already ended, the second tap would prove nothing.
    ASSERT_TRUE(f.game().onBoom) << "still inside the 0.2 s window";
    f.h().RunFor(0.3);
    EXPECT_EQ(CountOf<ThrowBoomAni>(f), 1);
    EXPECT_EQ(BoomStock(), 0);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    EXPECT_TRUE(OpenView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW)) << "an empty stock sends to the reward screen";
}

TEST(BombTool, ARestartDisarmsTheBomb) {
    GameFixture f(WithStocks(1, 0));
    RestingPiece(f, 3, -300);
    f.h().RunFor(0.5);
    ASSERT_TRUE(TapGame(f, "BoomButton"));
    ASSERT_TRUE(f.game().onBoom);
    f.game().RestartGame();
    // Leaves time for the mask and the button particle to fade out after the restart.
    f.h().RunFor(3.5);
    EXPECT_FALSE(f.game().onBoom);
    EXPECT_FALSE(MaskShown(f));
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0);
    // An armed bomb would hold the piece back, so a normal drop shows that the mode has really
    // ended.
    f.DropAt(540);
    f.h().RunFor(0.2);
    EXPECT_TRUE(f.game().AllEmojis.back().isDropped) << "play goes on normally";
    EXPECT_EQ(BoomStock(), 1);
}

TEST(BombTool, FiftyThrowsAndFiftyHeartsLeaveNoObjectsBehind) {
    GameFixture f(WithStocks(50, 50));
    f.h().RunFor(1.0);
    SoundController::Instance().PlayDrop(); // the sound player makes its own object at the first cue
    f.h().Step();
    const size_t baseline = f.h().scene().ObjectCount();
    // Each round drops a heart at one of three spots far apart, then bombs it where it
    // landed, so the field stays as it was and no blast reaches the next round's heart.
    const float spots[] = {220, 540, 860};
    // A round lasts about 2.4 s, but a blast circle is open from 1.5 s to 2.7 s after its throw.
    // It therefore overlaps the next heart's fall, which is why neighbouring rounds need different
    // spots.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(TapGame(f, "HeartButton"));
        f.h().RunFor(0.2);
        ASSERT_TRUE(f.game().onHeart);
        Ref<Emoji> heart(f.game().AllEmojis.back().trans->gameObject().GetComponent<Emoji>());
        f.DropAt(spots[round % 3]);
        // The heart has to settle, and a new piece has to take its place as the last record,
        // before it can be picked as a target.
        f.h().RunFor(1.9);
        ASSERT_TRUE(heart);
        ASSERT_TRUE(TapGame(f, "BoomButton"));
        ASSERT_TRUE(f.game().onBoom);
        TapPiece(f, *heart);
        // Outlasts the 0.2 s of bomb mode; while it is on, the next round's heart button would be
        // refused.
        f.h().RunFor(0.3);
        ASSERT_FALSE(f.game().onBoom);
    }
    EXPECT_EQ(BoomStock(), 0);
    EXPECT_EQ(HeartStock(), 0);
    f.h().RunFor(6); // every timed removal has passed
    EXPECT_EQ(f.h().scene().ObjectCount(), baseline);
}
