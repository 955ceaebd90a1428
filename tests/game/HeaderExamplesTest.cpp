// The usage examples of header comments that name the game's screens and assets, word for
// word between the "example:" and "end example" lines (tests/headers/header_examples_test.sh
// holds each one to its header), compiled and run in the whole game.

#include "engine/assets/Resources.h"
#include "engine/data/Localization.h"
#include "engine/render/Sprite.h"
#include "framework/ui/ViewController.h"
#include "game/AutoPlayer.h"
#include "game/BestGameWatch.h"
#include "game/DailyDeal.h"
#include "game/PlayerOptions.h"
#include "game/playfield/GameKeeper.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/KeptGame.h"
#include "game/screens/ViewName.h"
#include "game/tools/ToolTable.h"
#include "support/game/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using facefall::test::GameFixture;
using KWGameUtil::ViewController;

namespace {

std::shared_ptr<Sprite> LoadFace() {
    // example: engine/assets/Resources.h
    std::shared_ptr<Sprite> s = Resources::Load<Sprite>("Images/Emojis/emoji_3");
    // end example
    return s;
}

void ShowTheGame() {
    // example: framework/ui/ViewController.h
    ViewController::ShowNormalView(ViewName::GAME_VIEW);
    ViewController::CloseView(ViewName::SETTING_VIEW, nullptr);
    // end example
}

/// Fifty whole games take minutes; the bot's own tests play a few.
[[maybe_unused]] void PlayFiftyGames(Engine& engine) {
    // example: game/AutoPlayer.h
    AutoPlayer bot({.seed = 7});
    while (bot.Reports().size() < 50) {
        bot.Step(engine); // queues what to do in the coming frames
        engine.RunFrame();
    }
    // end example
}

} // namespace

TEST(HeaderExamples, GameAssetsAndScreens) {
    GameFixture f;
    EXPECT_TRUE(LoadFace());
    ViewController::ShowNormalView(ViewName::SETTING_VIEW);
    f.h().Step();
    ShowTheGame();
    f.h().RunFor(1.0);
    const std::vector<std::string> open = f.OpenScreens();
    EXPECT_NE(std::find(open.begin(), open.end(), "GameView"), open.end());
    EXPECT_EQ(std::find(open.begin(), open.end(), "SettingView"), open.end());
}

TEST(HeaderExamples, DailyDeal) {
    GameFixture f({.daily = "2027-01-04"});
    // example: game/DailyDeal.h
    DailyDeal::Seed("2027-01-04"); // the same number everywhere
    DailyDeal::Running().Today();  // "2027-01-04": UTC now, or the run's fixed day
    // end example
    EXPECT_EQ(DailyDeal::Running().Today(), "2027-01-04");
}

TEST(HeaderExamples, BestGameWatch) {
    GameFixture f;
    BestGameWatch& watch = BestGameWatch::Running();
    // example: game/BestGameWatch.h
    BestGameWatch::Running().Ask(); // the pause screen's entry
    if (watch.TakeAsked()) {}       // the frame loop, after a frame
    // end example
    EXPECT_FALSE(watch.TakeAsked());
}

TEST(HeaderExamples, PlayerOptions) {
    GameFixture f;
    Engine& engine = f.h().engine();
    // example: game/PlayerOptions.h
    engine.GetModule<PlayerOptions>().SetNextPreview(false); // --no-preview
    engine.GetModule<PlayerOptions>().SetLanguage("ja");     // every label in Japanese, kept
    // end example
    EXPECT_FALSE(engine.GetModule<PlayerOptions>().NextPreview());
    EXPECT_EQ(Localization::CurrentLanguage(), "ja");
    EXPECT_EQ(PlayerOptions(engine).Language(), "ja") << "read back from the file";
}

TEST(HeaderExamples, KeptGame) {
    GameFixture f;
    Engine& engine = f.h().engine();
    f.DropAt(300);
    std::string text = KeptGame::Serialize(*f.game().KeepGame());
    // example: game/playfield/KeptGame.h
    std::string why;
    std::optional<KeptGame> kept = KeptGame::Parse(text, &why); // none: `why` says what is wrong
    if (kept) text = KeptGame::Serialize(*kept);
    // end example
    EXPECT_TRUE(kept) << why;
    // example: game/playfield/GameKeeper.h
    engine.GetModule<GameKeeper>().SetKeeping(false); // --autoplay: the bot's games are its own
    // end example
    engine.NotifyQuit();
    EXPECT_EQ(f.KeptGameText(), "") << "not kept";
}

TEST(HeaderExamples, ToolTable) {
    GameFixture f({.saveJson = "{\"HEART_BUTTON_COUNT\": 1}"});
    f.h().RunFor(0.3);
    // example: game/tools/ToolTable.h
    ToolTable& tools = GameViewController::Instance().Tools();
    tools.Press(BtnType::Heart); // the heart button: the reward screen, arm or disarm
    // end example
    EXPECT_TRUE(f.game().onHeart);
}
