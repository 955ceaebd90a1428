#pragma once
// The tools the player holds. A count read from the file is held to 0 or more (a negative
// one, written by hand or by another program, reads as 0); callers check before spending.

#include "framework/data/UserDataBase.h"

namespace KWGameUtil {

class UserBackpackDate final : public UserDataBase {
public:
    static constexpr const char* BOOM_BUTTON_COUNT = "BOOM_BUTTON_COUNT";
    static constexpr const char* HEART_BUTTON_COUNT = "HEART_BUTTON_COUNT";

    /// Bombs held; 0 means the bomb button is empty.
    int BoomBtnCount = 0;
    /// Hearts held; 0 means the heart button is empty.
    int HeartBtnCount = 0;

    void Save() override;

protected:
    void Load() override;
};

} // namespace KWGameUtil
