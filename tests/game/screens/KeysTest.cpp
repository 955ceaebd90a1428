// Keyboards and gamepads on the game screen: the keys reach the play controller the way the
// pointer does (inside the jar, the same release, nothing while a screen covers the game).
#include "ScreenDriver.h"

#include "engine/core/Input.h"
#include "game/GameState.h"
#include "game/SoundController.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace facefall::test;
using engine::Key;

namespace {
/// The current piece in the state dump.
nlohmann::json CurrentPiece() {
    // Each call builds a fresh state dump, so the returned piece is a snapshot that does not
    // follow later frames. With no current piece the result is a null JSON value, and CurrentX
    // then throws when it asks that for a float.
    const nlohmann::json state = GameState::Build();
    for (const auto& p : state["pieces"])
        if (p["current"]) return p;
    return {};
}
float CurrentX() { return CurrentPiece()["x"].get<float>(); }

/// Holds a key for `seconds`, then lets go.
void Hold(GameFixture& f, Key key, double seconds) {
    // The key stays down over all frames of the run, and the last step gives the game a frame in
    // which it sees the release.
    f.h().Key(key, true);
    f.h().RunFor(seconds);
    f.h().Key(key, false);
    f.h().Step();
}

void Press(GameFixture& f, Key key) {
    // Both edges are sent before a single step, so the game receives a press and a release within
    // one frame.
    f.h().Key(key, true);
    f.h().Key(key, false);
    f.h().Step();
}
} // namespace

TEST(Keys, SidewaysKeysMoveTheWaitingPieceInsideTheJarAndTheDropKeyDropsIt) {
    GameFixture f;
    f.h().RunFor(0.3);
    const float x0 = CurrentX();
    Hold(f, Key::Right, 0.2);
    const float moved = CurrentX() - x0;
    // KEY_MOVE_SPEED is in container units while the dump gives screen positions, so the screen
    // width of one container unit converts between them. The tolerance is a thirtieth of a second
    // of movement, so a hold of 0.2 s may measure as anything from about 0.167 s to 0.233 s.
    const float scale = f.ContainerToScreen({1, 0, 0}).x - f.ContainerToScreen({0, 0, 0}).x;
    EXPECT_NEAR(moved, PlayRules::KEY_MOVE_SPEED * 0.2f * scale, PlayRules::KEY_MOVE_SPEED * scale / 30)
        << "the speed, per second of holding";

    const auto jar = GameState::Build()["container"];
    Hold(f, Key::Left, 3);
    EXPECT_GT(CurrentX(), jar["left"].get<float>()) << "held against the wall: still inside";
    const float atWall = CurrentX();
    Hold(f, Key::Right, 3);
    EXPECT_LT(CurrentX(), jar["right"].get<float>());
    EXPECT_NEAR(atWall - jar["left"].get<float>(), jar["right"].get<float>() - CurrentX(), 1.0f)
        << "the same margin at both walls: the piece's radius";

    // The result is dropped on purpose: it takes away the cues collected so far, so that the
    // "drop" found below belongs to the key press that follows.
    SoundController::TakePlayedCues();
    Press(f, Key::Submit);
    const auto cues = SoundController::TakePlayedCues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), "drop"), cues.end());
    const auto dropped = CurrentPiece();
    EXPECT_TRUE(dropped["dropped"]);
    const size_t pieces = GameState::Build()["pieces"].size();
    // Steering and a second drop are both tried during the wait after a drop. The last piece in
    // the list must still be the dropped one at its old x, and the count afterwards shows that the
    // second press queued no extra spawn.
    Hold(f, Key::Left, 0.3);
    Press(f, Key::Submit);
    EXPECT_NEAR(GameState::Build()["pieces"].back()["x"].get<float>(), dropped["x"].get<float>(), 1.0f)
        << "within the wait the falling piece is left alone";
    f.h().RunFor(0.3);
    EXPECT_EQ(GameState::Build()["pieces"].size(), pieces + 1) << "one spawn for one drop";
}

TEST(Keys, NothingPlaysWhileTheBombIsArmedOrAScreenCoversTheGame) {
    GameFixture f({.saveJson = R"({"BOOM_BUTTON_COUNT": 2})"});
    f.h().RunFor(0.3);
    f.DropAt(300); // the bomb needs a piece besides the waiting one
    f.h().RunFor(1.0);
    // The same tap arms the bomb the first time and puts it down the second time. The button's
    // centre is looked up again on each call.
    auto tapBomb = [&] {
        const engine::Vec2 at = GameState::ScreenCentre(*GameState::FindTopmost("BoomButton"));
        f.Tap(at.x, at.y);
    };
    tapBomb();
    ASSERT_TRUE(f.game().IsOnBoom());
    // This position serves both halves of the test. The comparisons are exact, without a
    // tolerance, because blocked keys must not move the piece by even a fraction.
    const float x0 = CurrentX();
    Hold(f, Key::Right, 0.3);
    Press(f, Key::Submit);
    EXPECT_EQ(CurrentX(), x0);
    EXPECT_FALSE(CurrentPiece()["dropped"]);
    tapBomb();
    ASSERT_FALSE(f.game().IsOnBoom());

    Press(f, Key::Cancel);
    f.h().RunFor(0.5);
    ASSERT_TRUE(OpenView(ViewName::SETTING_VIEW)) << "the back key opens the settings";
    Hold(f, Key::Right, 0.3);
    Press(f, Key::Submit);
    EXPECT_EQ(CurrentX(), x0) << "the settings cover the game";
    EXPECT_FALSE(CurrentPiece()["dropped"]);
    Press(f, Key::Cancel);
    f.h().RunFor(1.0);
    EXPECT_FALSE(OpenView(ViewName::SETTING_VIEW)) << "and closes them again";
    Press(f, Key::Submit);
    EXPECT_TRUE(CurrentPiece()["dropped"]) << "the game plays again";
}

TEST(Keys, TheBackKeyPutsAnArmedToolDownUnspentBeforeItOpensTheSettings) {
    for (const char* tool : {"BoomButton", "HeartButton"}) {
        SCOPED_TRACE(tool);
        GameFixture f({.saveJson = R"({"BOOM_BUTTON_COUNT": 2, "HEART_BUTTON_COUNT": 2})"});
        f.h().RunFor(0.3);
        f.DropAt(300); // the bomb needs a piece besides the waiting one
        f.h().RunFor(1.0);
        // The level is noted before the tool is armed, since an armed heart changes the waiting
        // piece's face and the test must see the old one restored.
        const int level = CurrentPiece()["level"];
        const engine::Vec2 at = GameState::ScreenCentre(*GameState::FindTopmost(tool));
        f.Tap(at.x, at.y);
        f.h().RunFor(0.3);
        // One condition covers both rounds of the loop: the bomb round satisfies the first half
        // and the heart round the second.
        ASSERT_TRUE(f.game().IsOnBoom() || f.game().IsOnHeart());
        Press(f, Key::Cancel);
        f.h().RunFor(0.5);
        EXPECT_FALSE(f.game().IsOnBoom());
        EXPECT_FALSE(f.game().IsOnHeart());
        EXPECT_FALSE(OpenView(ViewName::SETTING_VIEW)) << "the first press only puts the tool down";
        const auto state = GameState::Build();
        EXPECT_EQ(state["boomCount"], 2);
        EXPECT_EQ(state["heartCount"], 2);
        EXPECT_FALSE(CurrentPiece()["heart"]);
        EXPECT_EQ(CurrentPiece()["level"], level) << "the waiting piece has its own face again";
        Press(f, Key::Submit);
        EXPECT_TRUE(CurrentPiece()["dropped"]) << "and plays on";
        Press(f, Key::Cancel);
        f.h().RunFor(0.5);
        EXPECT_TRUE(OpenView(ViewName::SETTING_VIEW)) << "the next press opens the settings as before";
    }
}
