/*
 * Stores both switches through one field list, built anew per call.
 */
#include "framework/data/UserSettingData.h"

namespace KWGameUtil {

// A member, to reach the private fields; its deduced return type needs this body above Save and
// Load.
auto UserSettingData::Fields() {
    return std::tuple{
        RecordField<UserSettingData, bool>{VELKOR_SETTING_MUISC, &UserSettingData::_isMusicOn, true},
        RecordField<UserSettingData, bool>{VELKOR_SETTING_SOUND, &UserSettingData::_isSoundOn, true},
    };
}

void UserSettingData::Save() { SaveFields(*this, Fields()); }

void UserSettingData::Load() { LoadFields(*this, Fields()); }

} // namespace KWGameUtil
