// Watching the best game as a player asks for it: the pause screen's entry asks, an answer
// that it cannot be watched shows there, and the banner over a replay tells the score, its
// speed and where to stop.
#include "screens/ScreenDriver.h"

#include "engine/core/Input.h"
#include "game/BestGameWatch.h"
#include "game/GameState.h"
#include "game/screens/ViewName.h"
#include "game/screens/WatchBanner.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {
const std::string kPause = ViewName::PAUSE_VIEW;

void OpenPause(GameFixture& f) {
    f.h().Key(Key::Pause, true);
    f.h().Key(Key::Pause, false);
    f.h().RunFor(0.6);
    ASSERT_TRUE(OpenView(kPause));
}

std::string Notice() {
    const TextLabel* l = ViewComponent<TextLabel>(kPause, "Panel/Notice");
    return l ? l->GetText() : "(none)";
}

/// The centre of a banner element in framebuffer pixels (top-left origin).
Vec2 Centre(const Transform& t) { return GameState::ScreenCentre(t.gameObject()); }
} // namespace

TEST(BestGameWatch, ThePauseScreenAsksAndShowsWhyItCannotBeWatched) {
    GameFixture f;
    OpenPause(f);
    EXPECT_FALSE(BestGameWatch::Running().TakeAsked());
    ASSERT_TRUE(TapView(f, kPause, "Panel/Menu/WatchButton"));
    f.h().Step();
    EXPECT_TRUE(BestGameWatch::Running().TakeAsked());
    EXPECT_FALSE(BestGameWatch::Running().TakeAsked()) << "asked once";
    EXPECT_TRUE(OpenView(kPause)) << "the game stays paused beneath the replay";
    EXPECT_EQ(Notice(), "");
    BestGameWatch::Running().Refuse("WatchNone");
    f.h().Step();
    EXPECT_EQ(Notice(), "No best game kept yet: beat your best score first.");
    ASSERT_TRUE(TapView(f, kPause, "Panel/Menu/FacesButton"));
    f.h().RunFor(0.1);
    EXPECT_EQ(Notice(), "") << "another page clears it";
}

TEST(BestGameWatch, TheBannerTellsTheScoreAndSpeedAndTakesNoPointer) {
    GameFixture f;
    WatchBanner* banner = WatchBanner::Show(1174);
    ASSERT_TRUE(banner);
    f.h().Step();
    EXPECT_EQ(banner->mTitle->GetText(), "Your best game: 1174 points");
    EXPECT_EQ(banner->mSpeedLabel->GetText(), "1\u00d7");
    EXPECT_EQ(WatchBanner::NextSpeed(1), 2);
    EXPECT_EQ(WatchBanner::NextSpeed(2), 4);
    EXPECT_EQ(WatchBanner::NextSpeed(4), 1);
    EXPECT_EQ(banner->ButtonAt(Centre(banner->mStopButton->transform())), WatchBanner::Button::Stop);
    EXPECT_EQ(banner->ButtonAt(Centre(banner->mSpeedButton->transform())), WatchBanner::Button::Speed);
    EXPECT_EQ(banner->ButtonAt({540, 1200}), WatchBanner::Button::None);

    // A tap on the banner reaches the game beneath (a record's taps must): the top bar's
    // button under the stop button opens its screen.
    const Vec2 stop = Centre(banner->mStopButton->transform());
    f.Tap(stop.x, stop.y);
    f.h().RunFor(0.6);
    EXPECT_EQ(f.OpenScreens().size(), 2u);
}
