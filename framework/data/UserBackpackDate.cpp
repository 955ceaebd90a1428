/*
 * Copies the two tool counts to and from the shared save file; a missing key loads as 0.
 */
#include "framework/data/UserBackpackDate.h"

namespace KWGameUtil {

void UserBackpackDate::Save() {
    SaveData<int>(BOOM_BUTTON_COUNT, BoomBtnCount);
    SaveData<int>(HEART_BUTTON_COUNT, HeartBtnCount);
}

void UserBackpackDate::Load() {
    BoomBtnCount = LoadData<int>(BOOM_BUTTON_COUNT, 0);
    HeartBtnCount = LoadData<int>(HEART_BUTTON_COUNT, 0);
}

} // namespace KWGameUtil
