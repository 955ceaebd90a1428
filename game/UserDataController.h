#pragma once
// The player's lasting data: best score, tool stocks, music and sound switches.
// InitController (once, at start-up) creates and loads the records; after changing a
// field, callers call Save, which stores all five values and writes the save file.
// Nothing is saved at any other moment.

#include "framework/data/UserBackpackDate.h"
#include "framework/data/UserGameRecordData.h"
#include "framework/data/UserSettingData.h"
#include "framework/util/Singleton.h"

#include <memory>

class UserDataController : public KWGameUtil::Singleton<UserDataController> {
public:
    /// Empty until InitController has run; then kept for the whole run.
    std::unique_ptr<KWGameUtil::UserGameRecordData> GameRecordData;
    std::unique_ptr<KWGameUtil::UserBackpackDate> BackpackData;
    std::unique_ptr<KWGameUtil::UserSettingData> SettingData;

    /// Creates the records (first call only) and loads them from the save file.
    void InitController();
    /// Stores every record in the save file and writes it to the device. False if the
    /// write failed (already logged) or the records do not exist yet.
    bool Save();

private:
    friend class KWGameUtil::Singleton<UserDataController>;
    UserDataController() = default;
};
