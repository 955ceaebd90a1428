/*
 * Drives the game's sound cues, background music and the two sound switches, and judges them by
 * the ids returned, the JSON saved and the level of the audio put out. The fixture writes short
 * cues and a longer music clip into a temporary asset folder, and keeps the save file in a
 * temporary folder of its own. The switches live in the settings record of the user data
 * controller, so that controller is initialised before any test plays a sound. Most tests flip a
 * switch or start a sound, step the harness, then look at the next frame or at the registered
 * audio. The last one reads the built asset folder instead of the temporary one.
 */
#include "game/SoundController.h"

#include "framework/sound/SoundFixture.h"
#include "game/UserDataController.h"

#include <nlohmann/json.hpp>

using facefall::test::TempDir;
using KWGameUtil::Audio;
using KWGameUtil::HQSound;
using KWGameUtil::SoundManager;

namespace {

// A fresh run: its own save folder and asset folder with every cue, switches from the file.
struct SoundControllerTest : facefall::test::SoundTest {
    // The save folder has to be set before InitController, which loads the switches from the file
    // there. `saves` is a member, so it already exists when this body runs.
    SoundControllerTest() {
        engine::SaveFile::SetDefaultDirectory(saves.str());
        UserDataController::Instance().InitController();
        for (const char* cue : {"button_tap", "merge", "merge_watermelon", "drop", "drop_heart", "boom"})
            WriteCue(cue, 0.1);
        // Twelve files, Combo_1 to Combo_12, so a combo of 13 or more has no clip of its own and
        // has to fall back.
        for (int i = 1; i <= 12; ++i) WriteCue("Combo_" + std::to_string(i), 0.1);
        // Four seconds outlast the 2.5 s the music tests run, so neither the end of the clip nor a
        // loop disturbs the measured levels.
        WriteCue("background_music", 4.0, 0.5);
    }
    // This body runs before the member `saves` is destroyed, so the default directory stops naming
    // that folder while it still exists.
    ~SoundControllerTest() override { engine::SaveFile::SetDefaultDirectory(""); }

    KWGameUtil::UserSettingData& settings() { return *UserDataController::Instance().SettingData; }
    nlohmann::json SavedFile() const { return nlohmann::json::parse(saves.Read("save.json")); }
    /// The one music audio registered, or nullptr.
    static Audio* OnlyMusic() {
        Audio* found = nullptr;
        int count = 0;
        // Tries ids from 0 upwards and stops at the second hit, since two already settle the
        // answer. A nullptr therefore means either no music or more than one track; tests that
        // compare against a known audio also catch a doubled one.
        for (int id = 0; id < 100000 && count < 2; ++id)
            if (Audio* a = SoundManager::GetMusicAudio(id)) found = a, ++count;
        return count == 1 ? found : nullptr;
    }

    TempDir saves;
    SoundController& sounds = SoundController::Instance();
};

using Cue = int (*)();
// Lambdas without captures convert to plain function pointers, and each looks up the controller
// when called, not when this table is built. The combo cue takes a number and so is called
// separately.
const Cue kCues[] = {
    [] { return SoundController::Instance().PlayButtonClick(); },
    [] { return SoundController::Instance().PlayMergeEmoji(); },
    [] { return SoundController::Instance().PlayMergeWatermelon(); },
    [] { return SoundController::Instance().PlayBoom(); },
    [] { return SoundController::Instance().PlayDrop(); },
    [] { return SoundController::Instance().PlayDropHeart(); },
};

} // namespace

TEST_F(SoundControllerTest, WithTheSoundSwitchOffNoCuePlaysAndOnAgainTheNextOneIsHeard) {
    SoundController::ChangeSoundState(false);
    EXPECT_FALSE(SavedFile()["VELKOR_SETTING_SOUND"].get<bool>());
    for (Cue cue : kCues) EXPECT_EQ(cue(), -1);
    EXPECT_EQ(sounds.PlayMergeCombo(3), -1);
    // No audio was even created: the switch prevents the play, it does not merely mute it.
    EXPECT_EQ(SoundManager::AudioCount(), 0u);
    EXPECT_EQ(Peak(NextFrame()), 0.f);

    SoundController::ChangeSoundState(true);
    EXPECT_TRUE(SavedFile()["VELKOR_SETTING_SOUND"].get<bool>());
    for (Cue cue : kCues) {
        const int id = cue();
        EXPECT_GE(id, 0);
        // Asserted first because the next line dereferences the audio found for this id.
        ASSERT_TRUE(HQSound::GetAudio(id));
        EXPECT_TRUE(HQSound::GetAudio(id)->IsPlaying());
    }
    EXPECT_GT(Peak(NextFrame()), 0.4f);
}

TEST_F(SoundControllerTest, PlayedCuesAreRecordedOnlyWhileTheSwitchIsOnAndStayBounded) {
    // Taking the list also empties it, so the comparison below sees only the cues of this test.
    SoundController::TakePlayedCues();
    sounds.PlayDrop();
    SoundController::ChangeSoundState(false);
    sounds.PlayBoom();
    SoundController::ChangeSoundState(true);
    sounds.PlayMergeCombo(4);
    // The boom was asked for while the switch was off and leaves no entry between the other two.
    EXPECT_EQ(SoundController::TakePlayedCues(), (std::vector<std::string>{"drop", "Combo_4"}));
    EXPECT_TRUE(SoundController::TakePlayedCues().empty());

    // With the boom this makes 11 cues more than the limit. The list must stay at the limit and
    // still end in the boom, so older entries have to give way.
    for (size_t i = 0; i < SoundController::MAX_RECORDED_CUES + 10; ++i) sounds.PlayDrop();
    sounds.PlayBoom();
    auto cues = SoundController::TakePlayedCues();
    ASSERT_EQ(cues.size(), SoundController::MAX_RECORDED_CUES);
    EXPECT_EQ(cues.back(), "boom") << "the newest kept";
    SoundManager::ReleaseAll();
}

TEST_F(SoundControllerTest, ComboCuesAppendTheComboNumberUpToTheLastCueThereIs) {
    // 12 is the last combo with a cue; 13 and 40 are both held to it.
    const std::pair<int, const char*> cases[] = {{2, "Combo_2"}, {12, "Combo_12"}, {13, "Combo_12"}, {40, "Combo_12"}};
    for (auto [combo, clip] : cases) {
        // A new capture for each combo, so a logged problem is pinned to the number that caused
        // it.
        facefall::test::LogCapture log;
        const int id = sounds.PlayMergeCombo(combo);
        ASSERT_TRUE(HQSound::GetAudio(id)) << combo;
        ASSERT_TRUE(HQSound::GetAudio(id)->Clip()) << combo;
        EXPECT_EQ(HQSound::GetAudio(id)->Clip()->Name(), clip);
        EXPECT_GT(Peak(NextFrame()), 0.1f) << "combo " << combo << " is heard";
        EXPECT_EQ(log.Problems(), "") << "combo " << combo;
        // Silences this cue before the next round, so the peak measured there belongs to the next
        // combo alone.
        SoundManager::ReleaseAll();
    }
}

TEST_F(SoundControllerTest, BackgroundMusicFadesInFromSilenceOverTwoSeconds) {
    // The music clip is a steady 0.5: the output level is the fade itself.
    audio().StartCapture();
    // The capture is already running, so block 0 is the very start of the fade.
    SoundController::PlayGameBgMusic();
    h.RunFor(2.5);
    const std::vector<float> peaks = BlockPeaks(audio().TakeCapture());
    // Blocks are a sixtieth of a second: 2.5 s give 150, and the 120 blocks of the fade end at
    // index 119. Index 59 closes the first second, 60/120 of the way to 0.5, which is 0.25.
    ASSERT_GE(peaks.size(), 150u);
    EXPECT_LT(peaks[0], 0.01f) << "starts from silence";
    EXPECT_NEAR(peaks[59], 0.25f, 0.01f) << "half way after one second";
    EXPECT_NEAR(peaks[119], 0.5f, 0.01f) << "full after two";
    for (size_t i = 1; i < 120; ++i) {
        ASSERT_GE(peaks[i], peaks[i - 1]) << "rises in steps, block " << i;
        // An even fade climbs 0.5 / 120, about 0.0042, per block; half as much again is allowed,
        // about 0.0063.
        ASSERT_LE(peaks[i] - peaks[i - 1], 0.5f / 120 * 1.5f) << "no jump, block " << i;
    }
    for (size_t i = 120; i < peaks.size(); ++i) ASSERT_NEAR(peaks[i], 0.5f, 1e-3f);
    ASSERT_TRUE(OnlyMusic());
    EXPECT_TRUE(OnlyMusic()->Loop());
    EXPECT_EQ(OnlyMusic()->Clip()->Name(), "background_music");
}

TEST_F(SoundControllerTest, MusicSwitchOnWhenAlreadyOnNeitherRestartsNorDoublesButSaves) {
    SoundController::PlayGameBgMusic();
    h.RunFor(1.0);
    Audio* music = OnlyMusic();
    ASSERT_TRUE(music);
    const float at = music->Source()->time();
    // Without this check the file found below could stem from an earlier step and not from
    // ChangeMusicState.
    ASSERT_FALSE(std::filesystem::exists(saves.path() / "save.json"));
    SoundController::ChangeMusicState(true);
    EXPECT_TRUE(std::filesystem::exists(saves.path() / "save.json"));
    // The same pointer rules out a second track, which would make OnlyMusic return nullptr; the
    // unchanged time rules out a restart.
    EXPECT_EQ(OnlyMusic(), music);
    EXPECT_EQ(music->Source()->time(), at);
}

TEST_F(SoundControllerTest, MusicOffStopsAndSavesOnAgainRestartsFromTheBeginning) {
    SoundController::PlayGameBgMusic();
    h.RunFor(2.5);
    SoundController::ChangeMusicState(false);
    EXPECT_FALSE(settings().IsMusicOn());
    EXPECT_FALSE(SavedFile()["VELKOR_SETTING_MUISC"].get<bool>());
    EXPECT_EQ(SoundManager::GlobalMusicVolume(), 0.f);
    // The music is looked for only after 1.1 s, so the stop need not be complete at once.
    h.RunFor(1.1);
    EXPECT_EQ(OnlyMusic(), nullptr) << "stopped and released";
    EXPECT_EQ(Peak(NextFrame()), 0.f);

    SoundController::ChangeMusicState(true);
    EXPECT_TRUE(SavedFile()["VELKOR_SETTING_MUISC"].get<bool>());
    EXPECT_EQ(SoundManager::GlobalMusicVolume(), 1.f);
    Audio* music = OnlyMusic();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->Source()->time(), 0.f);
    h.RunFor(1.0);
    // Volume() leaves out the clip's own level of 0.5: one second into the fade it is 0.5, where
    // the captured output reads 0.25.
    EXPECT_NEAR(music->Volume(), 0.5f, 0.02f) << "the two-second fade-in again";
}

TEST_F(SoundControllerTest, WithTheMusicSwitchOffMusicCallsDoNothing) {
    // Started past the controller, and the switch below is set on the record itself, so nothing
    // has stopped this music when the two controller calls come.
    const int id = HQSound::PlayMusic("background_music");
    settings().ChangeMusicState(false); // as a saved state would have it
    SoundController::StopGameBgMusic();
    SoundController::PlayGameBgMusic();
    h.RunFor(1.5);
    ASSERT_TRUE(SoundManager::GetMusicAudio(id)) << "left alone";
    EXPECT_TRUE(SoundManager::GetMusicAudio(id)->IsPlaying());
    // Still the only track, so PlayGameBgMusic did not add one either.
    EXPECT_EQ(OnlyMusic(), SoundManager::GetMusicAudio(id));
}

TEST_F(SoundControllerTest, PreloadFillsTheCacheSoLaterPlaysNeedNoFiles) {
    SoundController::PreloadAll();
    // Order matters: once the files and the resource cache are gone, only what PreloadAll stored
    // can supply the clips.
    std::filesystem::remove_all(assets.path() / "Sounds");
    engine::Resources::ClearCache();
    EXPECT_GE(sounds.PlayMergeCombo(12), 0);
    EXPECT_GE(sounds.PlayDropHeart(), 0);
    EXPECT_GT(Peak(NextFrame()), 0.4f);
}

TEST_F(SoundControllerTest, EveryCueOfTheBuiltAssetFolderLoads) {
    const std::filesystem::path built = std::filesystem::path(FACEFALL_BINARY_DIR) / "assets";
    if (!std::filesystem::exists(built / "Sounds")) GTEST_SKIP() << "the asset folder has not been built";
    engine::Resources::SetRoot(built.string());
    // Drops whatever was loaded from the temporary folder, so the names resolve under the new
    // root.
    engine::Resources::ClearCache();
    facefall::test::LogCapture log;
    SoundController::PreloadAll();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.entries.empty()) << log.entries.front().message;
    std::vector<std::string> names{"background_music", "button_tap", "merge", "merge_watermelon", "drop",
                                   "drop_heart",       "boom"};
    for (int i = 1; i <= 12; ++i) names.push_back("Combo_" + std::to_string(i));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto clip = HQSound::GetAudioClip(name);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.02);
    }
    EXPECT_GT(HQSound::GetAudioClip("background_music")->length(), 2.0) << "long enough to fade in";
}
