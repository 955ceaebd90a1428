/*
 * Maps both tool counts to their save keys in one table that Save and Load share.
 */
#include "framework/data/UserBackpackDate.h"

namespace KWGameUtil {

namespace {

// Default, then least: a stored -3 loads as max(0, -3) = 0.
const std::tuple FIELDS{
    RecordField<UserBackpackDate, int>{UserBackpackDate::BOOM_BUTTON_COUNT, &UserBackpackDate::BoomBtnCount, 0, 0},
    RecordField<UserBackpackDate, int>{UserBackpackDate::HEART_BUTTON_COUNT, &UserBackpackDate::HeartBtnCount, 0, 0},
};

} // namespace

void UserBackpackDate::Save() { SaveFields(*this, FIELDS); }

void UserBackpackDate::Load() { LoadFields(*this, FIELDS); }

} // namespace KWGameUtil
