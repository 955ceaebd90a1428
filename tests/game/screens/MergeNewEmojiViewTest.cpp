// The new-emoji screen: what it shows for each level, its reward, its tip line and its
// spinning light, opened the way the play controller opens it.
#include "ScreenDriver.h"
#include "support/Pixels.h"

#include "engine/assets/Resources.h"
#include "engine/data/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "game/GameState.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/MergeNewEmojiView.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace engine;
using namespace facefall::test;
using KWGameUtil::ViewController;

namespace {
const std::string kNewEmoji = ViewName::MERGE_NEW_EMOJI_VIEW;

void OpenFor(GameFixture& f, int level) {
    // The level reaches the screen through this static field and not as an argument, so it has to
    // be set before the view is shown.
    MergeNewEmojiView::emojiIndex = level;
    ViewController::ShowNormalView(kNewEmoji);
    LetOpen(f);
}

bool Shows(const char* path, const std::string& sprite) {
    // Sprites are compared by identity, which relies on Resources::Load giving the same sprite for
    // the same path. The null check on the image's sprite keeps two failed loads from counting as
    // a match.
    Image* image = ViewComponent<Image>(kNewEmoji, path);
    return image && image->sprite && image->sprite == Resources::Load<Sprite>(sprite);
}

bool Active(const char* path) {
    // The result is false for a missing element as well as for one switched off, by itself or
    // through a parent. An expectation of false therefore does not prove that the path exists.
    Transform* t = ViewElement(kNewEmoji, path);
    return t && t->gameObject().activeInHierarchy();
}

std::string Shown(const char* path) {
    // A missing label gives a marker text, so a wrong path shows up in the failure message as
    // something other than an empty label.
    TextLabel* label = ViewComponent<TextLabel>(kNewEmoji, path);
    return label ? label->GetText() : "<missing>";
}
} // namespace

TEST(MergeNewEmojiView, PercentOfPlayersRoundsHalvesToTheEvenNeighbour) {
    // The table fits 75 less 6.25 for each level above 9. Level 11 gives 62.5 and becomes 62,
    // level 15 gives 37.5 and becomes 38, and level 19 gives 12.5 and becomes 12: each half goes
    // to the even number. At level 21 the formula reaches 0, but the expected value is 1.
    const int expected[] = {75, 69, 62, 56, 50, 44, 38, 31, 25, 19, 12, 6, 1};
    for (int level = 9; level <= 21; ++level)
        EXPECT_EQ(MergeNewEmojiView::PercentFor(level), expected[level - 9]) << "level " << level;
}

TEST(MergeNewEmojiView, ShowsTheFaceTheRewardOrTheScoreAndTheTip) {
    // A null rewardSprite goes with reward being false; it is not read in that case, because the
    // loop then checks the score text instead.
    struct Case {
        int level;
        bool reward;
        const char* rewardSprite;
        int percent;
    } cases[] = {
        {9, true, "Images/Buttons/heart_btn", 75},
        {10, true, "Images/Buttons/boom_btn", 69},
        {11, false, nullptr, 62},
        {15, false, nullptr, 38},
        {21, false, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture f;
        // The score is set before the screen opens, so the text it shows can be checked against a
        // known number.
        f.game().curScore = 345;
        OpenFor(f, c.level);
        ASSERT_TRUE(OpenView(kNewEmoji));
        EXPECT_TRUE(Shows("Content/TitleAndEmoji/Emoji", "Images/Emojis/emoji_" + std::to_string(c.level)));
        EXPECT_EQ(Active("Content/Reward"), c.reward);
        EXPECT_EQ(Active("Content/Score"), !c.reward);
        if (c.reward) {
            EXPECT_TRUE(Shows("Content/Reward/RewardImage", c.rewardSprite));
            // Only level 9 changes the video button's icon; level 10 keeps the template's.
            const bool heartIcon = Shows("Content/Reward/VideoButton/ButtonIcon", "Images/Icons/heart_2_icon");
            EXPECT_EQ(heartIcon, c.level == 9);
        } else {
            EXPECT_EQ(Shown("Content/Score/ScoreText"), "345");
        }
        // The expected tip is put together from the loaded translations, so the check holds in
        // whichever language the test runs. Both keys must exist in the table, as the results are
        // dereferenced without a check.
        const std::string tip = *Localization::GetTranslation("CongratulationsOnly") + std::to_string(c.percent) +
                                *Localization::GetTranslation("PeoplesGetHere");
        EXPECT_EQ(Shown("Content/TipText"), tip);
    }
}

TEST(MergeNewEmojiView, TheVideoButtonGrantsTheLevelsRewardSavesAndCloses) {
    // The last two columns are the stocks expected after the tap. Level 9 adds two hearts (3
    // becomes 5), level 10 adds two bombs (1 becomes 3) and level 12 adds nothing. In the fourth
    // row 2147483646 + 2 would overflow an int, so the stock stops at 2147483647.
    struct Case {
        int level;
        const char* save;
        int bombs, hearts;
    } cases[] = {
        {9, R"({"BOOM_BUTTON_COUNT": 1, "HEART_BUTTON_COUNT": 3})", 1, 5},
        {10, R"({"BOOM_BUTTON_COUNT": 1, "HEART_BUTTON_COUNT": 3})", 3, 3},
        {12, R"({"BOOM_BUTTON_COUNT": 1, "HEART_BUTTON_COUNT": 3})", 1, 3},
        // Stocks near the limit stop at it.
        {9, R"({"BOOM_BUTTON_COUNT": 0, "HEART_BUTTON_COUNT": 2147483646})", 0, 2147483647},
        {10, R"({"BOOM_BUTTON_COUNT": 2147483647, "HEART_BUTTON_COUNT": 0})", 2147483647, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture f({.saveJson = c.save});
        OpenFor(f, c.level);
        // The score group stands where the reward would be, so only levels 9 and 10 can
        // reach the button; the rule holds for any level the screen is shown with.
        if (c.level > 10) ViewElement(kNewEmoji, "Content/Reward")->gameObject().SetActive(true);
        ASSERT_TRUE(TapView(f, kNewEmoji, "Content/Reward/VideoButton"));
        // This tap must still land on the button, or the test would prove nothing about repeated
        // grants. If it were answered again, the first case would end with 7 hearts where 5 are
        // expected.
        ASSERT_TRUE(TapView(f, kNewEmoji, "Content/Reward/VideoButton")) << "a second tap while it closes";
        LetClose(f);
        EXPECT_FALSE(OpenView(kNewEmoji));
        // The grant is checked in three places that could drift apart: the stock in memory, the
        // save file, and the counters on the game screen behind the closed view.
        const auto& pack = UserDataController::Instance().BackpackData;
        EXPECT_EQ(pack->BoomBtnCount, c.bombs);
        EXPECT_EQ(pack->HeartBtnCount, c.hearts);
        const std::string file = ReadFile(f.savePath());
        EXPECT_NE(file.find("\"BOOM_BUTTON_COUNT\": " + std::to_string(c.bombs)), std::string::npos) << file;
        EXPECT_NE(file.find("\"HEART_BUTTON_COUNT\": " + std::to_string(c.hearts)), std::string::npos) << file;
        EXPECT_EQ(f.Label("BoomButton/CountText"), std::to_string(c.bombs));
        EXPECT_EQ(f.Label("HeartButton/CountText"), std::to_string(c.hearts));
    }
}

TEST(MergeNewEmojiView, TheConfirmButtonOnlyCloses) {
    // The text is kept so that the file can be compared with it character for character. Even a
    // rewrite with the same counts but another layout would fail the test.
    const std::string save = R"({"BOOM_BUTTON_COUNT": 1, "HEART_BUTTON_COUNT": 3})";
    GameFixture f({.saveJson = save});
    OpenFor(f, 9);
    ASSERT_TRUE(TapView(f, kNewEmoji, "Content/ConfirmButton"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kNewEmoji));
    EXPECT_EQ(UserDataController::Instance().BackpackData->HeartBtnCount, 3);
    EXPECT_EQ(ReadFile(f.savePath()), save);
}

TEST(MergeNewEmojiView, EachLevelNineMergeOffersTheRewardAgain) {
    GameFixture f;
    f.h().RunFor(0.3);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Here the pieces meet through the physics and merge by contact, so the whole path from
        // collision to screen is covered. The wait ends as soon as the screen is open.
        f.Spawn(8, {-120, -685, 0});
        f.Spawn(8, {120, -685, 0});
        ASSERT_TRUE(f.h().RunUntil([] { return OpenView(kNewEmoji) != nullptr; }, 60));
        LetOpen(f);
        ASSERT_TRUE(TapView(f, kNewEmoji, "Content/Reward/VideoButton"));
        LetClose(f);
        // The game starts without hearts and each round adds two, so the stock is 2 after the
        // first round and 4 after the second.
        EXPECT_EQ(UserDataController::Instance().BackpackData->HeartBtnCount, 2 * round);
        for (Emoji* e : f.Pieces())
            if (e->EmojiIndex() == 9) Destroy(&e->gameObject()); // or the next one merges with it
        // The frame lets the removal take effect before the next pair is spawned.
        f.h().Step();
    }
}

TEST(MergeNewEmojiView, AMergeInTheFrameThePreviousScreenFinishesClosingLeavesOneWorkingScreen) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Two level-8 pieces far apart, merged by the play controller as a contact would.
    auto mergeEights = [&f] {
        // Level-9 pieces left from an earlier call are removed first. The new pair then stands 660
        // units apart, so the direct MergeEmoji call is what joins them, at a moment the test
        // chooses.
        for (Emoji* e : f.Pieces())
            if (e->EmojiIndex() == 9) Destroy(&e->gameObject()); // or it merges with the next one
        Emoji* a = f.Spawn(8, {-330, -685, 0});
        Emoji* b = f.Spawn(8, {330, -685, 0});
        // The counter is reset so that each call starts from the same merge state, whatever
        // happened before it.
        f.game().mergeCount = 0;
        f.game().MergeEmoji(&a->transform(), &b->transform(), 8);
    };
    mergeEights();
    // The screen is already open without a frame in between, so MergeEmoji opens it during the
    // call. The last part of the test depends on this.
    ASSERT_TRUE(OpenView(kNewEmoji));
    LetOpen(f);
    // Frames from the confirm tap to the end of the screen's closing.
    ASSERT_TRUE(TapView(f, kNewEmoji, "Content/ConfirmButton"));
    // The first round measures how many frames the closing takes, so the second can stop just
    // before its end without a fixed number in the test. The limit of 600 ends the loop if the
    // screen never closes, and the assertion after it then fails.
    int frames = 0;
    while (OpenView(kNewEmoji) && frames < 600) {
        f.h().Step();
        ++frames;
    }
    ASSERT_FALSE(OpenView(kNewEmoji));

    mergeEights();
    LetOpen(f);
    ASSERT_TRUE(TapView(f, kNewEmoji, "Content/ConfirmButton"));
    // The second round repeats the first, so the same frame count applies. If the closing took 20
    // frames, this runs 19 and leaves the twentieth for the step with the hook.
    f.h().Step(frames - 1);
    // The closing's last frame: the merge comes first, as contacts do.
    bool merge = true;
    // The hook merges during the UiEvents phase of the frame that would finish the closing.
    // std::exchange reads the flag and clears it at once, so only the first call merges.
    const Engine::HookId hook = f.h().engine().AddHook(Phase::UiEvents, [&] {
        if (std::exchange(merge, false)) mergeEights();
    });
    f.h().Step();
    // The hook captures locals by reference, so it is removed as soon as its frame is over. The
    // cleared flag then proves that it did run.
    f.h().engine().RemoveHook(hook);
    ASSERT_FALSE(merge);
    GameObject* screen = OpenView(kNewEmoji);
    ASSERT_TRUE(screen) << "the new screen stays";
    // The name must occur exactly once: zero would mean that the finishing close took the new
    // screen with it, and two that the old one stayed behind.
    const auto screens = f.OpenScreens();
    EXPECT_EQ(std::count(screens.begin(), screens.end(), screen->Name()), 1);
    LetOpen(f);
    ASSERT_TRUE(TapView(f, kNewEmoji, "Content/ConfirmButton"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kNewEmoji)) << "and closes when asked";
}

TEST(MergeNewEmojiView, TheLightSpinsToMinusFortyAndStartsAgainUntilTheScreenGoes) {
    GameFixture f;
    OpenFor(f, 11);
    Transform* light = ViewElement(kNewEmoji, "Content/TitleAndEmoji/Light");
    ASSERT_TRUE(light);
    // 0.3 s a turn at 60 frames a second: 18 frames from 0° towards −40°, then 0° again.
    std::vector<float> angles;
    // 54 frames are three turns of 18. The first sample need not fall at the start of a turn, so
    // the checks below compare samples with each other and not with fixed angles.
    for (int i = 0; i < 54; ++i) {
        f.h().Step();
        angles.push_back(light->rotation());
    }
    int restarts = 0;
    for (size_t i = 1; i < angles.size(); ++i) {
        EXPECT_GE(angles[i], -40.01f) << i;
        EXPECT_LE(angles[i], 0.01f) << i;
        // Within a turn the angle falls, so a rise can only be the jump back to the start. Each
        // other pair of frames must differ by 40 / 18, about 2.22 degrees, which rules out easing.
        if (angles[i] > angles[i - 1]) {
            ++restarts;
        } else {
            EXPECT_NEAR(angles[i - 1] - angles[i], 40.f / 18, 0.01f) << "linear, frame " << i;
        }
        if (i >= 18) {
            EXPECT_NEAR(angles[i], angles[i - 18], 0.01f) << "a turn later, frame " << i;
        }
    }
    // A restart comes every 18 frames, and the 53 neighbouring pairs are one short of three full
    // turns. Depending on where sampling began they hold two or three restarts, so the check asks
    // for at least two.
    EXPECT_GE(restarts, 2) << "53 frames hold two or three restarts";
    ViewController::CloseView(kNewEmoji, nullptr);
    LetClose(f);
    EXPECT_EQ(Tweens::CountOf(light), 0) << "killed with the screen";
}

TEST(MergeNewEmojiView, AMissingTranslationLeavesTheNumberAlone) {
    GameFixture f;
    // The table is loaded after the game has started and before the screen opens, so the tip is
    // built from it. It lacks the key for the text before the number, while level 13 still gives
    // 50 and the text after it is present.
    ASSERT_TRUE(Localization::LoadTable("Key,en\nPeoplesGetHere,% of players\n", "test table"));
    OpenFor(f, 13);
    EXPECT_EQ(Shown("Content/TipText"), "50% of players");
}

TEST(MergeNewEmojiView, ThePlayFieldsEffectsDrawBelowTheScreen) {
    GameFixture f;
    f.h().RunFor(0.3);
    OpenFor(f, 9);
    // Heart effects at the edge of the screen's new face (opaque in its middle): bursts that
    // reach into its middle and out over the see-through backdrop.
    Transform* face = ViewElement(kNewEmoji, "Content/TitleAndEmoji/Emoji");
    ASSERT_TRUE(face);
    const Rect r = ScreenRectOf(*face);
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // The point lies 0.4 of the face's width to the right of its centre. That is close enough for
    // a burst to reach the middle and far enough out for it to show beyond the face.
    const Vec2 edge{r.x + 0.9f * r.width, centre.y};
    Emoji* piece = f.Spawn(3, GameState::PixelsToLocal(edge, *f.game().mEmojiParent));
    ASSERT_TRUE(piece);
    piece->ShowBoomHeartParticle();
    piece->ActiveHeartStreamParticle(true);
    f.h().RunFor(0.2);
    // Effects are looked for both among the scene's roots and in the "Effects" layer, so the test
    // checks what is drawn and does not depend on where they are attached.
    std::vector<Transform*> places = f.h().scene().roots();
    if (Transform* layer = f.game().ViewRoot()->Find("Effects"))
        places.insert(places.end(), layer->children().begin(), layer->children().end());
    std::vector<GameObject*> effects;
    for (Transform* t : places)
        if (t->gameObject().Name() == "HeartPoof" || t->gameObject().Name() == "HeartStream")
            effects.push_back(&t->gameObject());
    // One of each is expected. Without this check a missing effect would leave the two frames
    // alike, and the check on the face would pass for the wrong reason.
    ASSERT_EQ(effects.size(), 2u);

    // No game step is made between the two frames, so switching the effects off is the one change
    // that can account for differing pixels.
    ImagePtr with = f.Frame();
    for (GameObject* e : effects) e->SetActive(false);
    ImagePtr without = f.Frame();
    ASSERT_TRUE(with && without);
    int differ = 0, differOnFace = 0;
    for (int y = 0; y < with->h; ++y)
        for (int x = 0; x < with->w; ++x) {
            const Rgb a = PixelAt(with.get(), x, y), b = PixelAt(without.get(), x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            ++differ;
            // Image rows and screen rectangles count y from opposite ends, hence the flip. The
            // circle's radius is 0.3 of the face's width: for a face 200 pixels wide, the effects
            // sit 80 pixels from the centre and the circle reaches 60, so the face's edge is left
            // out of the count.
            const float dx = float(x) - centre.x, dy = float(with->h - 1 - y) - centre.y;
            if (dx * dx + dy * dy < 0.3f * r.width * 0.3f * r.width) ++differOnFace;
        }
    EXPECT_GT(differ, 0) << "the effects are drawn (under the screen's see-through backdrop)";
    EXPECT_EQ(differOnFace, 0) << "an effect drawn over the screen's face";
}
