/*
 * Creates the three player records, loads them, and later gathers them into one file write.
 */
#include "game/UserDataController.h"

#include "engine/core/Log.h"

void UserDataController::InitController() {
    // Records are made once: other code may hold on to them for the whole run.
    if (!GameRecordData) GameRecordData = std::make_unique<KWGameUtil::UserGameRecordData>();
    if (!BackpackData) BackpackData = std::make_unique<KWGameUtil::UserBackpackDate>();
    if (!SettingData) SettingData = std::make_unique<KWGameUtil::UserSettingData>();
    // A repeated call keeps the existing objects but loads into them again.
    auto load = [](KWGameUtil::UserDataBase& record) { record.Load(); };
    load(*GameRecordData);
    load(*BackpackData);
    load(*SettingData);
}

bool UserDataController::Save() {
    if (!GameRecordData || !BackpackData || !SettingData) {
        engine::Log::Error("player data: Save called before InitController; nothing saved");
        return false;
    }
    // The records hand in their values before the file is written; SaveAllToFile's result alone
    // decides the return value.
    GameRecordData->Save();
    BackpackData->Save();
    SettingData->Save();
    return KWGameUtil::EasyDataHelper::Instance().SaveAllToFile();
}
