#pragma once
// The player's best score.

#include "framework/data/UserDataBase.h"

namespace KWGameUtil {

class UserGameRecordData final : public UserDataBase {
public:
    static constexpr const char* USER_BEST_SCORE = "USER_BEST_SCORE";

    /// Highest score of a finished game; 0 before the first (and for a negative one read).
    int UserBestScore = 0;

    void Save() override;

protected:
    void Load() override;
};

} // namespace KWGameUtil
