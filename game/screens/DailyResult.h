#pragma once
// The result screen's part for a daily game, beside what the screen shows for every game:
// which day's deal it was, the day's best, how this game stands against the player's earlier
// days (the daily bests of the statistics), and a Share button that hands a one-line text of
// the day, the score, the highest face and the drops to the platform (engine/platform/Share.h).
// For a normal game its object is hidden. It changes nothing of the screen it sits on.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
class TextLabel;
} // namespace engine

class DailyResult : public engine::Component {
public:
    engine::Ref<engine::TextLabel> mDayText;
    engine::Ref<engine::TextLabel> mDayBestText;
    engine::Ref<engine::TextLabel> mStandingText;
    engine::Ref<engine::Button> mShareButton;
    engine::Ref<engine::TextLabel> mShareLabel;

    /// The share text of the daily game just ended ("Facefall daily 2027-01-04: 1234 points,
    /// 🦊 level 13, 87 drops"), in the current language.
    static std::string ShareTextNow();
    /// The face of a level as its emoji (UTF-8), from the levels table; empty when unknown.
    static std::string FaceEmoji(int level);

    void Start() override;
    void Share();

private:
    void Fill();
};
