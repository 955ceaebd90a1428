/*
 * Copies both switches to and from the shared save file; a key not yet stored loads as on.
 */
#include "framework/data/UserSettingData.h"

namespace KWGameUtil {

void UserSettingData::Save() {
    SaveData<bool>(VELKOR_SETTING_MUISC, _isMusicOn);
    SaveData<bool>(VELKOR_SETTING_SOUND, _isSoundOn);
}

void UserSettingData::Load() {
    _isMusicOn = LoadData<bool>(VELKOR_SETTING_MUISC, true);
    _isSoundOn = LoadData<bool>(VELKOR_SETTING_SOUND, true);
}

} // namespace KWGameUtil
