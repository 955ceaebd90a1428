// The settings screen, opened with the game screen's settings button, and the rate screen.
#include "ScreenDriver.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/Localization.h"
#include "framework/sound/Audio.h"
#include "framework/sound/SoundManager.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;
using KWGameUtil::SoundManager;
using KWGameUtil::ViewController;

namespace {
const std::string kSetting = ViewName::SETTING_VIEW;
const std::string kRate = ViewName::RATE_VIEW;

// Turns the two flags into save text, so Switches(true, false) gives {"VELKOR_SETTING_MUISC":
// true, "VELKOR_SETTING_SOUND": false}. The key spelling has to stay exactly as it is here,
// because the switch test looks for the same keys in the file the game writes.
std::string Switches(bool music, bool sound) {
    return std::string(R"({"VELKOR_SETTING_MUISC": )") + (music ? "true" : "false") + R"(, "VELKOR_SETTING_SOUND": )" +
           (sound ? "true" : "false") + "}";
}

// Opens the screen by tapping the button's place on the display instead of calling the view
// controller. It must return void for the ASSERT macros to compile, and a failed one ends this
// helper alone, so the calling test carries on.
void OpenSettings(GameFixture& f) {
    Transform* button = f.game().ViewRoot() ? f.game().ViewRoot()->Find("SettingButton") : nullptr;
    ASSERT_TRUE(button);
    const Rect r = ScreenRectOf(*button);
    f.Tap(r.x + r.width / 2, r.y + r.height / 2);
    LetOpen(f);
    ASSERT_TRUE(OpenView(kSetting));
}

// Asks the sound manager for ids 0 to 9999 and skips those without an audio object or clip. The
// track is recognised by its clip name, so renaming the clip makes this return false even while
// music plays.
bool BackgroundMusicPlays() {
    for (int id = 0; id < 10000; ++id)
        if (KWGameUtil::Audio* a = SoundManager::GetMusicAudio(id))
            if (a->Clip() && a->Clip()->Name() == "background_music" && a->IsPlaying()) return true;
    return false;
}
} // namespace

TEST(SettingView, TheSoundButtonFlipsEachSwitchFromItsOwnValueAndSaves) {
    struct Case {
        bool music, sound;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Switches(c.music, c.sound));
        // Each pair gets a fixture of its own whose save already holds it, so the switches start
        // from loaded values and not from earlier taps.
        GameFixture f({.saveJson = Switches(c.music, c.sound)});
        OpenSettings(f);
        // Bound by reference, so the checks after each tap read the current settings.
        const auto& settings = UserDataController::Instance().SettingData;
        ASSERT_TRUE(TapView(f, kSetting, "Panel/SoundButton"));
        // The mixed pairs matter most: {true, false} must become {false, true}. A button that
        // copied one new value to both switches would pass the equal pairs and fail here.
        EXPECT_EQ(settings->IsMusicOn(), !c.music);
        EXPECT_EQ(settings->IsSoundOn(), !c.sound);
        // The file is read while the screen is still open, so saving has to come with the tap and
        // cannot wait for the close.
        const std::string file = ReadFile(f.savePath());
        EXPECT_NE(file.find(std::string("\"VELKOR_SETTING_MUISC\": ") + (c.music ? "false" : "true")),
                  std::string::npos)
            << file;
        EXPECT_NE(file.find(std::string("\"VELKOR_SETTING_SOUND\": ") + (c.sound ? "false" : "true")),
                  std::string::npos)
            << file;
        // Music that is fading out may still count as playing, so the check waits for the whole
        // fade and 0.1 s more.
        f.h().RunFor(KWGameUtil::SoundManager::MUSIC_FADE_SECONDS + 0.1f);
        EXPECT_EQ(BackgroundMusicPlays(), !c.music) << "music stops when the switch goes off, starts when it goes on";
        // A second tap has to restore the starting pair, including a mixed one.
        ASSERT_TRUE(TapView(f, kSetting, "Panel/SoundButton"));
        EXPECT_EQ(settings->IsMusicOn(), c.music);
        EXPECT_EQ(settings->IsSoundOn(), c.sound);
        EXPECT_TRUE(OpenView(kSetting)) << "the screen stays open";
    }
}

TEST(SettingView, MusicOffStopsTheBackgroundMusicAndOnAgainStartsIt) {
    GameFixture f;
    OpenSettings(f);
    EXPECT_TRUE(BackgroundMusicPlays()) << "music from the start";
    ASSERT_TRUE(TapView(f, kSetting, "Panel/SoundButton"));
    f.h().RunFor(KWGameUtil::SoundManager::MUSIC_FADE_SECONDS + 0.1f);
    EXPECT_FALSE(BackgroundMusicPlays());
    ASSERT_TRUE(TapView(f, kSetting, "Panel/SoundButton"));
    // Starting needs no fade-length wait: the clip must count as playing within 0.1 s.
    f.h().RunFor(0.1);
    EXPECT_TRUE(BackgroundMusicPlays());
    EXPECT_TRUE(UserDataController::Instance().SettingData->IsSoundOn());
}

TEST(SettingView, RestartClearsTheFieldKeepsTheBestAndTheToolsAndCloses) {
    // The saved best of 90 is above the 30 points added below, so the round itself cannot raise it
    // and the last check shows what the restart does to it.
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 90, "BOOM_BUTTON_COUNT": 4, "HEART_BUTTON_COUNT": 1})"});
    f.h().RunFor(0.2);
    // Levels 2 to 6 go in at x -400, -200, 0, 200 and 400, which gives the restart a filled field
    // to clear.
    for (int i = 0; i < 5; ++i) f.Spawn(2 + i, {-400.f + 200 * i, -700, 0});
    f.game().AddScore(30);
    f.h().RunFor(2.5);
    OpenSettings(f);
    ASSERT_TRUE(TapView(f, kSetting, "Panel/RestartButton"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kSetting));
    // What remains is the fresh waiting piece, at level 1.
    ASSERT_EQ(f.Pieces().size(), 1u);
    EXPECT_EQ(f.Pieces()[0]->EmojiIndex(), 1);
    EXPECT_EQ(f.Label("ScoreText"), "0");
    EXPECT_NE(f.Label("BestScoreText").find("90"), std::string::npos);
    const auto& pack = UserDataController::Instance().BackpackData;
    EXPECT_EQ(pack->BoomBtnCount, 4);
    EXPECT_EQ(pack->HeartBtnCount, 1);
    EXPECT_EQ(UserDataController::Instance().GameRecordData->UserBestScore, 90);
}

TEST(SettingView, TheCloseButtonCloses) {
    GameFixture f;
    OpenSettings(f);
    ASSERT_TRUE(TapView(f, kSetting, "Panel/CloseButton"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kSetting));
    EXPECT_EQ(f.Pieces().size(), 1u) << "the game goes on";
}

TEST(SettingView, ShowsTheArtCredit) {
    GameFixture f;
    OpenSettings(f);
    TextLabel* credit = ViewComponent<TextLabel>(kSetting, "Panel/CreditText");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->GetText(), *Localization::GetTranslation("ArtCredit"));
    // The comparison above would also pass if the translation lost its credit, so the name itself
    // is checked too.
    EXPECT_NE(credit->GetText().find("Twemoji"), std::string::npos);
}

// Controls that are there to be pressed but change nothing: no data, no screen closes.
TEST(SmallScreens, InertControlsChangeNothing) {
    struct Case {
        // Points at the view names above, which outlive the table.
        const std::string* view;
        const char* path;
    } cases[] = {
        {&kSetting, "Panel/ShakeButton"},
        {&kSetting, "Panel/PrivacyButton"},
        {&kSetting, "Panel/TosButton"},
        {&kRate, "Panel/RateButton"},
    };
    // The file is later compared with this whole text, so even a save that kept both values but
    // added another key would be noticed.
    const std::string save = R"({"USER_BEST_SCORE": 5, "HEART_BUTTON_COUNT": 2})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameFixture f({.saveJson = save});
        // Showing the view directly lets one loop serve both screens.
        ViewController::ShowNormalView(*c.view);
        LetOpen(f);
        ASSERT_TRUE(TapView(f, *c.view, c.path));
        // Gives a close the time it would need, so one wrongly started by the tap would have
        // finished before the check.
        LetClose(f);
        EXPECT_TRUE(OpenView(*c.view));
        EXPECT_EQ(ReadFile(f.savePath()), save);
        EXPECT_EQ(f.Pieces().size(), 1u);
    }
}

TEST(RateView, TheCloseButtonCloses) {
    GameFixture f;
    ViewController::ShowNormalView(kRate);
    LetOpen(f);
    ASSERT_TRUE(TapView(f, kRate, "Panel/CloseButton"));
    LetClose(f);
    EXPECT_FALSE(OpenView(kRate));
}
