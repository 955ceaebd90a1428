// The screens fit every shape from a 3:4 tablet to a 1080 × 2436 phone: each button lies
// wholly on the framebuffer, is big enough for a thumb, and no two overlap; every text is on
// the framebuffer too.
#include "ScreenDriver.h"

#include "engine/ui/Button.h"
#include "game/screens/MergeNewEmojiView.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;
using KWGameUtil::ViewController;

// Each pair of shape and screen gets a game of its own, 4 × 5 = 20 in all, so the size is set
// before any layout happens. An ASSERT that fails leaves the whole test, so the remaining pairs
// then go unchecked.
TEST(ScreenLayout, ButtonsFitOnTheScreenAtEveryPhoneHeight) {
    const std::string views[] = {ViewName::GAME_FINISH_VIEW, ViewName::MERGE_NEW_EMOJI_VIEW, ViewName::SETTING_VIEW,
                                 ViewName::RATE_VIEW, ViewName::PAUSE_VIEW};
    const std::pair<int, int> shapes[] = {{1536, 2048}, {1080, 1920}, {1080, 2160}, {1080, 2436}};
    for (auto [width, height] : shapes) {
        for (const std::string& view : views) {
            SCOPED_TRACE(view + " at " + std::to_string(width) + " x " + std::to_string(height));
            GameOptions options;
            options.width = width;
            options.height = height;
            GameFixture f(options);
            // Has to be set before the screen is shown, as its opener would do; 9 gives the
            // variant with a reward, 11 the one with the score.
            MergeNewEmojiView::emojiIndex = 9;
            ViewController::ShowNormalView(view);
            // Measured any earlier, the rectangles would be those of a tween under way: the result
            // panel, for one, starts above the screen.
            LetOpen(f);
            GameObject* root = OpenView(view);
            ASSERT_TRUE(root);
            // Rectangles of this screen's buttons checked so far. Comparing each new one with
            // these tests every pair once.
            std::vector<Rect> placed;
            for (Button* b : root->GetComponentsInChildren<Button>()) {
                const Rect r = ScreenRectOf(b->transform());
                SCOPED_TRACE(b->gameObject().Name());
                EXPECT_GE(r.xMin(), 0);
                EXPECT_GE(r.yMin(), 0);
                EXPECT_LE(r.xMax(), float(width));
                EXPECT_LE(r.yMax(), float(height));
                // The shorter side counts, in framebuffer pixels, so a wide but flat button fails.
                EXPECT_GE(std::min(r.width, r.height), 72) << "too small to hit";
                // Two rectangles are apart if one ends before the other begins on either axis.
                // Shared edges pass: x 100–300 beside 300–500 is fine, while 100–300 and 299–500
                // must be apart in y.
                for (const Rect& o : placed)
                    EXPECT_TRUE(r.xMax() <= o.xMin() || o.xMax() <= r.xMin() || r.yMax() <= o.yMin() ||
                                o.yMax() <= r.yMin())
                        << "overlaps another button";
                // Added only after the comparison, or the button would overlap itself.
                placed.push_back(r);
            }
            // Without this a screen with no buttons would pass, the loop above having nothing to
            // check.
            EXPECT_GE(placed.size(), 2u);
            for (TextLabel* text : root->GetComponentsInChildren<TextLabel>()) {
                // This is the label's box, not the ink drawn in it.
                const Rect r = ScreenRectOf(text->transform());
                SCOPED_TRACE(text->gameObject().Name());
                EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= float(width) && r.yMax() <= float(height))
                    << "text off the screen";
            }
        }
    }
}

TEST(ScreenLayout, ThePauseButtonSitsInTheTopBarBesideTheOtherButtonsAtEveryShape) {
    const std::pair<int, int> shapes[] = {{1536, 2048}, {1080, 1920}, {1125, 2436}};
    for (auto [width, height] : shapes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        GameOptions options;
        options.width = width;
        options.height = height;
        GameFixture f(options);
        // The game screen is open from the start, so nothing is shown here; it only gets time to
        // settle.
        f.h().RunFor(0.5);
        GameObject* root = OpenView(ViewName::GAME_VIEW);
        ASSERT_TRUE(root);
        const Rect pause = ScreenRectOf(*root->transform().Find("PauseButton"));
        const Rect jar = ScreenRectOf(*root->transform().Find("Container"));
        EXPECT_TRUE(pause.xMin() >= 0 && pause.yMin() >= Screen::SafeArea().y && pause.xMax() <= float(width))
            << "on the screen, below a notch";
        // y grows downwards here, so the button's lower edge must not pass the jar's upper one.
        EXPECT_LE(pause.yMax(), jar.yMin()) << "above the jar";
        EXPECT_GE(std::min(pause.width, pause.height), 72) << "too small to hit";
        for (Button* b : root->GetComponentsInChildren<Button>()) {
            // The list holds the pause button too, which would count as covering itself.
            if (b->gameObject().Name() == "PauseButton") continue;
            SCOPED_TRACE(b->gameObject().Name());
            const Rect o = ScreenRectOf(b->transform());
            EXPECT_TRUE(pause.xMax() <= o.xMin() || o.xMax() <= pause.xMin() || pause.yMax() <= o.yMin() ||
                        o.yMax() <= pause.yMin())
                << "covers another button";
        }
        // Labels are not among the buttons gone through above, so these two are looked up by name.
        for (const char* text : {"ScoreText", "BestScoreText"}) {
            const Rect o = ScreenRectOf(*root->transform().Find(text));
            EXPECT_TRUE(pause.xMax() <= o.xMin() || o.xMax() <= pause.xMin() || pause.yMax() <= o.yMin() ||
                        o.yMax() <= pause.yMin())
                << "covers " << text;
        }
    }
}
