// The tool reward screen, opened the ways the game screen opens it.
#include "ScreenDriver.h"

#include "../tools/ToolDriver.h"
#include "support/Pixels.h"

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {
const std::string kReward = ViewName::VIDEO_REWARD_BTN_TOOL_VIEW;
}

TEST(VideoGetBtnToolView, TheVideoButtonGrantsOneOfTheShownToolSavesAndCloses) {
    // BoomButton leads to this screen because its stock is 0, while the two Add buttons do so with
    // 3 or 1 still in stock. The other tool's count is given as well, to show that it stays as it
    // was.
    struct Case {
        const char* opener;
        int bombs, hearts;
        const char* picture;
        int bombsAfter, heartsAfter;
    } cases[] = {
        {"BoomButton", 0, 2, "Images/Buttons/boom_btn", 1, 2},
        {"AddBoomButton", 3, 0, "Images/Buttons/boom_btn", 4, 0},
        {"AddHeartButton", 1, 3, "Images/Buttons/heart_btn", 1, 4},
        // A stock at the limit stays there instead of wrapping below zero.
        {"AddBoomButton", 2147483647, 0, "Images/Buttons/boom_btn", 2147483647, 0},
        {"AddHeartButton", 0, 2147483647, "Images/Buttons/heart_btn", 0, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        GameFixture f(WithStocks(c.bombs, c.hearts));
        f.h().RunFor(0.3);
        ASSERT_TRUE(TapGame(f, c.opener));
        LetOpen(f);
        Image* picture = ViewComponent<Image>(kReward, "Panel/BtnImage");
        ASSERT_TRUE(picture);
        // This compares sprite pointers, not pixels, and relies on Load returning the same object
        // for the same path.
        EXPECT_EQ(picture->sprite, Resources::Load<Sprite>(c.picture));
        ASSERT_TRUE(TapView(f, kReward, "Panel/VideoButton"));
        // The button must still be there to tap during the close, yet the reward is given once: a
        // stock of 0 ends at 1, not 2.
        ASSERT_TRUE(TapView(f, kReward, "Panel/VideoButton")) << "a second tap while it closes";
        LetClose(f);
        EXPECT_FALSE(OpenView(kReward));
        EXPECT_EQ(BoomStock(), c.bombsAfter);
        EXPECT_EQ(HeartStock(), c.heartsAfter);
        const std::string file = ReadFile(f.savePath());
        EXPECT_NE(file.find("\"BOOM_BUTTON_COUNT\": " + std::to_string(c.bombsAfter)), std::string::npos) << file;
        EXPECT_NE(file.find("\"HEART_BUTTON_COUNT\": " + std::to_string(c.heartsAfter)), std::string::npos);
        // The counters on the game screen have to follow the grant without a reload.
        EXPECT_EQ(f.Label("BoomButton/CountText"), std::to_string(c.bombsAfter));
        EXPECT_EQ(f.Label("HeartButton/CountText"), std::to_string(c.heartsAfter));
        EXPECT_FALSE(f.game().onBoom) << "a grant arms nothing";
        EXPECT_FALSE(f.game().onHeart);
    }
}

TEST(VideoGetBtnToolView, TheCloseButtonChangesNoData) {
    GameFixture f(WithStocks(0, 0));
    f.h().RunFor(0.3);
    // Read after 0.3 s of play, so that anything written at the start is already part of the text
    // compared at the end.
    const std::string saved = ReadFile(f.savePath());
    // With no hearts in stock this tap opens the reward screen instead of arming the tool.
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    LetOpen(f);
    ASSERT_TRUE(TapView(f, kReward, "Panel/CloseButton"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kReward));
    EXPECT_EQ(BoomStock(), 0);
    EXPECT_EQ(HeartStock(), 0);
    EXPECT_EQ(ReadFile(f.savePath()), saved) << "nothing was saved";
}

TEST(VideoGetBtnToolView, TheBadgeShowsItsCountOnAPlainBadge) {
    GameFixture f;
    f.h().RunFor(0.3);
    ASSERT_TRUE(TapGame(f, "AddBoomButton"));
    LetOpen(f);
    Transform* badge = ViewElement(kReward, "Panel/BtnImage/Count");
    ASSERT_TRUE(badge);
    EXPECT_EQ(ViewComponent<TextLabel>(kReward, "Panel/BtnImage/Count/Label")->GetText(), "+1");
    // Taken once the screen has finished opening, and used for both frames below, so the two
    // counts cover the same pixels.
    const Rect r = ScreenRectOf(*badge);
    // White inside the badge's disc (its rim is white too: stay well inside it).
    auto whiteInside = [&](SDL_Surface* s) {
        int white = 0;
        // The circle searched has a radius of 0.3 of the badge's width. For a badge 100 wide that
        // is 30 of the disc's 50, which leaves the white rim outside.
        const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, inner = r.width * 0.3f;
        for (int y = int(cy - inner); y <= int(cy + inner); ++y)
            for (int x = int(cx - inner); x <= int(cx + inner); ++x) {
                // Screen rectangles count y upwards and surface rows count down, so y 0 is read
                // from row h - 1.
                const Rgb p = PixelAt(s, x, s->h - 1 - y);
                // The loops walk a square; the distance test cuts it down to the circle. A pixel
                // is white when its three channels are all above 230.
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < inner * inner && p.r > 230 && p.g > 230 && p.b > 230)
                    ++white;
            }
        return white;
    };
    ImagePtr withLabel = f.Frame();
    // Only the label is hidden, so the second frame shows the badge's picture alone in the same
    // place.
    ViewElement(kReward, "Panel/BtnImage/Count/Label")->gameObject().SetActive(false);
    ImagePtr bare = f.Frame();
    ASSERT_TRUE(withLabel && bare);
    // Zero white here is what gives the next check its meaning: the white pixels of the first
    // frame can then come only from the label.
    EXPECT_EQ(whiteInside(bare.get()), 0) << "the badge's picture carries a glyph of its own under the label";
    EXPECT_GT(whiteInside(withLabel.get()), 100) << "the count is drawn";
}
