#include "framework/data/UserBackpackDate.h"

#include <algorithm>

namespace KWGameUtil {

void UserBackpackDate::Save() {
    SaveData<int>(BOOM_BUTTON_COUNT, BoomBtnCount);
    SaveData<int>(HEART_BUTTON_COUNT, HeartBtnCount);
}

void UserBackpackDate::Load() {
    BoomBtnCount = std::max(0, LoadData<int>(BOOM_BUTTON_COUNT, 0));
    HeartBtnCount = std::max(0, LoadData<int>(HEART_BUTTON_COUNT, 0));
}

} // namespace KWGameUtil
