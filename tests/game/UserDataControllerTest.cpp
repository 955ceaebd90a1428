/*
 * Checks how the player's score, item counts and sound settings travel between the controller's
 * records and save.json. A test changes records through `data`, stores them with the controller's
 * `Save`, then calls `StartRun` and checks what the next run loaded. The save folder has to be set
 * before a run initialises its controller, because that is when the records are filled.
 */
#include "game/UserDataController.h"

#include "engine/data/TempDir.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::SaveFile;
using facefall::test::Harness;
using facefall::test::LogCapture;
using facefall::test::TempDir;

namespace {

// Each test is a fresh run (an engine): its own save folder, the file read on first use,
// records loaded.
class UserData : public ::testing::Test {
protected:
    void SetUp() override {
        SaveFile::SetDefaultDirectory(dir.str());
        data.InitController();
    }
    // Runs before the fixture's members are destroyed, so the default directory changes while
    // `dir` still exists.
    void TearDown() override { SaveFile::SetDefaultDirectory(""); }

    /// What a restart of the game does: a new engine, whose controller reads the device's
    /// file and loads the records. `data` is the first run's controller and is gone then.
    UserDataController& StartRun() {
        // Ends the old run first: assignment alone would build the new Harness while the previous
        // one was still alive.
        run_.reset();
        run_ = std::make_unique<Harness>();
        UserDataController::Instance().InitController();
        return UserDataController::Instance();
    }
    nlohmann::json FileJson() const { return nlohmann::json::parse(dir.Read("save.json")); }

    // Declaration order matters: `run_` has to exist before `data` is bound to the controller
    // instance, and `dir`, declared first, is destroyed last.
    TempDir dir;
    std::unique_ptr<Harness> run_ = std::make_unique<Harness>();
    UserDataController& data = UserDataController::Instance();
};

} // namespace

TEST_F(UserData, FirstRunWithoutASaveFileHasTheDefaults) {
    EXPECT_EQ(data.GameRecordData->UserBestScore, 0);
    EXPECT_EQ(data.BackpackData->BoomBtnCount, 0);
    EXPECT_EQ(data.BackpackData->HeartBtnCount, 0);
    EXPECT_TRUE(data.SettingData->IsMusicOn());
    EXPECT_TRUE(data.SettingData->IsSoundOn());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.json")) << "loading writes nothing";
}

TEST_F(UserData, SaveWritesAllFiveKeysAndANewRunReadsThemBack) {
    data.BackpackData->HeartBtnCount = 2; // the only change
    ASSERT_TRUE(data.Save());
    // Compares parsed values, so key order and spacing don't matter, but a missing or additional
    // key fails.
    EXPECT_EQ(FileJson(), nlohmann::json::parse(R"({"USER_BEST_SCORE": 0, "BOOM_BUTTON_COUNT": 0,
        "HEART_BUTTON_COUNT": 2, "VELKOR_SETTING_MUISC": true, "VELKOR_SETTING_SOUND": true})"));

    data.GameRecordData->UserBestScore = 1234;
    data.BackpackData->BoomBtnCount = -1; // stored as it is, held to 0 when read
    data.SettingData->ChangeMusicState(false);
    ASSERT_TRUE(data.Save());
    // Raw text this time, so a change in layout or key order between two saves would show as well.
    const std::string once = dir.Read("save.json");
    ASSERT_TRUE(data.Save());
    EXPECT_EQ(dir.Read("save.json"), once) << "saving again changes nothing";

    auto& next = StartRun();
    EXPECT_EQ(next.GameRecordData->UserBestScore, 1234);
    EXPECT_EQ(next.BackpackData->BoomBtnCount, 0);
    EXPECT_EQ(next.BackpackData->HeartBtnCount, 2);
    EXPECT_FALSE(next.SettingData->IsMusicOn());
    EXPECT_TRUE(next.SettingData->IsSoundOn());
}

TEST_F(UserData, AFileFromAnEarlierRunIsReadUnchangedAndOddValuesFallBackPerKey) {
    // Written before `StartRun`, since the run from `SetUp` has already loaded its records. Music
    // is false here because its default is true, which proves the value came from the file.
    dir.Write("save.json", R"({"USER_BEST_SCORE": 88, "BOOM_BUTTON_COUNT": "3", "HEART_BUTTON_COUNT": 4,
        "VELKOR_SETTING_MUISC": false, "VELKOR_SETTING_SOUND": 0, "SOMETHING_ELSE": [1]})");
    auto& run = StartRun();
    EXPECT_EQ(run.GameRecordData->UserBestScore, 88);
    EXPECT_EQ(run.BackpackData->BoomBtnCount, 3) << "a whole number written as a text is that number";
    EXPECT_EQ(run.BackpackData->HeartBtnCount, 4);
    EXPECT_FALSE(run.SettingData->IsMusicOn());
    EXPECT_TRUE(run.SettingData->IsSoundOn()) << "0 is not a boolean";
}

TEST_F(UserData, ACorruptFileGivesTheDefaultsAndIsKept) {
    // The text breaks off inside the second key, so even the complete score of 88 is dropped and
    // reads as 0.
    dir.Write("save.json", R"({"USER_BEST_SCORE": 88, "BOOM_BU)");
    LogCapture log;
    auto& run = StartRun();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(run.GameRecordData->UserBestScore, 0);
    EXPECT_TRUE(run.SettingData->IsMusicOn());
    // A single entry means the damaged file was renamed, not copied, and no new save.json was
    // written beside it.
    EXPECT_EQ(dir.Entries().size(), 1u);
    EXPECT_EQ(dir.Entries()[0].rfind("save.json.corrupt-", 0), 0u);
}

TEST_F(UserData, AChangeWithoutTheControllersSaveIsLostOnRestart) {
    data.SettingData->ChangeMusicState(false);
    data.SettingData->Save(); // the record alone: memory only
    data.BackpackData->BoomBtnCount = 5;
    auto& next = StartRun();
    EXPECT_TRUE(next.SettingData->IsMusicOn());
    EXPECT_EQ(next.BackpackData->BoomBtnCount, 0);
}

TEST_F(UserData, ReloadingARecordRestoresWhatItsOwnSaveStored) {
    data.GameRecordData->UserBestScore = 10;
    data.GameRecordData->Save();
    data.GameRecordData->UserBestScore = 99;
    data.GameRecordData->Init();
    EXPECT_EQ(data.GameRecordData->UserBestScore, 10);

    // Changed but not stored, so `Init` goes back to true instead of keeping the false in memory.
    data.SettingData->ChangeSoundState(false);
    data.SettingData->Init();
    EXPECT_TRUE(data.SettingData->IsSoundOn()) << "never stored: the default";
}

TEST_F(UserData, RecordsAreKeptAcrossInitAndAFailedWriteIsReported) {
    auto* record = data.GameRecordData.get();
    data.InitController();
    EXPECT_EQ(data.GameRecordData.get(), record) << "records are made once per run";

    dir.Write("blocker", "");
    // An ordinary file stands where the folder should be, so save.json cannot be created under it.
    SaveFile::SetDefaultDirectory((dir.path() / "blocker").string());
    auto& blocked = StartRun();
    // Starts capturing after the run has loaded, so the one error counted comes from `Save`.
    LogCapture log;
    EXPECT_FALSE(blocked.Save());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
