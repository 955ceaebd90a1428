/*
 * Moves the best score between its field and the shared save file.
 */
#include "framework/data/UserGameRecordData.h"

namespace KWGameUtil {

void UserGameRecordData::Save() { SaveData<int>(USER_BEST_SCORE, UserBestScore); }

void UserGameRecordData::Load() { UserBestScore = LoadData<int>(USER_BEST_SCORE, 0); }

} // namespace KWGameUtil
