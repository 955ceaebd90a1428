/*
 * Keeps the best score under one key, shared by Save and Load.
 */
#include "framework/data/UserGameRecordData.h"

namespace KWGameUtil {

namespace {

// Omitting the last 0 would let negative scores load.
const std::tuple FIELDS{
    RecordField<UserGameRecordData, int>{UserGameRecordData::USER_BEST_SCORE, &UserGameRecordData::UserBestScore, 0, 0},
};

} // namespace

void UserGameRecordData::Save() { SaveFields(*this, FIELDS); }

void UserGameRecordData::Load() { LoadFields(*this, FIELDS); }

} // namespace KWGameUtil
