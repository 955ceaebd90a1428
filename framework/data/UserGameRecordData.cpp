#include "framework/data/UserGameRecordData.h"

#include <algorithm>

namespace KWGameUtil {

void UserGameRecordData::Save() { SaveData<int>(USER_BEST_SCORE, UserBestScore); }

void UserGameRecordData::Load() { UserBestScore = std::max(0, LoadData<int>(USER_BEST_SCORE, 0)); }

} // namespace KWGameUtil
