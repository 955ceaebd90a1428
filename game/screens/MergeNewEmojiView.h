#pragma once
// The celebration screen for a merge that reaches level 9 or more. The opener sets
// `emojiIndex` just before showing it; the screen takes it as its own `level` when it is
// made, so later changes reach only the screens shown after them. Shows the new face before
// a spinning light and a tip line with the share of players who get this far; levels 9 and
// 10 offer two hearts or two bombs through the video button (with the tool's picture and
// icon from its row of the tool table), higher levels show the current score instead.

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "game/screens/ViewArguments.h"

namespace engine {
class Button;
class Image;
class TextLabel;
} // namespace engine

class MergeNewEmojiView : public engine::Component {
public:
    /// The level of the next screen shown (the running engine's; 0 in a new engine).
    static inline const engine::EngineLocal<int>& emojiIndex = ViewArguments::newEmojiLevel;
    /// The level this screen shows, read when it starts and when the reward is taken:
    /// `emojiIndex` as it was when the screen was made, or what the opener sets on the
    /// instance that showing returned, before the screen starts.
    int level = 0;

    // Children found by path under the screen's root.
    static constexpr const char* EMOJI_PATH = "Content/TitleAndEmoji/Emoji";
    static constexpr const char* SCORE_PATH = "Content/Score";
    static constexpr const char* SCORE_TEXT_PATH = "Content/Score/ScoreText";
    static constexpr const char* REWARD_PATH = "Content/Reward";
    static constexpr const char* REWARD_IMAGE_PATH = "Content/Reward/RewardImage";
    static constexpr const char* VIDEO_ICON_PATH = "Content/Reward/VideoButton/ButtonIcon";

    /// The spinning light turns to this angle (degrees) and starts again, without end.
    static constexpr float SPIN_ANGLE = -40.0f;
    static constexpr float SPIN_SECONDS = 0.3f;

    /// Take the reward (if the level has one), save, close.
    engine::Ref<engine::Button> mVideoButton;
    /// Close; changes no data.
    engine::Ref<engine::Button> mConfirmButton;
    engine::Ref<engine::TextLabel> mTipText;
    /// The light behind the face.
    engine::Ref<engine::Image> mSpinImage;

    /// Percent of players said to reach `level`: 1 for the top level, else
    /// 100 − 6.25 × (level − 5) rounded to the nearest integer, halves to the even one.
    static int PercentFor(int level);

    void Awake() override { level = emojiIndex; }
    void Start() override;
    void OnDestroy() override;

private:
    void InitView();
    void InitButtons();
    void InitSpin();
    void InitTipText();
    int GetPercent() const { return PercentFor(level); }

    /// Set by the first press of either button, so a second press while the screen plays its
    /// closing tweens cannot grant the reward twice.
    bool answered_ = false;
};
