/*
 * Fills the celebration screen once, at Start, from the level taken in Awake.
 * PlayRules::NewEmojiReward chooses between two layouts: with a reward the score block is hidden
 * and the tool's pictures go in, without one the reward block is hidden and the current score is
 * written. Both buttons share answered_, so one press settles the screen. The light's endless
 * tween is started here and has to be stopped in OnDestroy.
 */
#include "game/screens/MergeNewEmojiView.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/LocalizedText.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/ui/ViewController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/ViewName.h"

#include <string>

using namespace engine;
using KWGameUtil::ViewController;

FACEFALL_COMPONENT(MergeNewEmojiView) {
    type.Field("mVideoButton", &MergeNewEmojiView::mVideoButton)
        .Field("mConfirmButton", &MergeNewEmojiView::mConfirmButton)
        .Field("mTipText", &MergeNewEmojiView::mTipText)
        .Field("mSpinImage", &MergeNewEmojiView::mSpinImage);
}

namespace {

/// The component of type T on the child at `path`, or nullptr with one log line.
template <class T>
T* ChildComponent(Transform& root, const char* path) {
    // A missing child and a child without the component end the same way: one log line and
    // nullptr, which callers must check.
    Transform* child = root.Find(path);
    T* c = child ? child->gameObject().GetComponent<T>() : nullptr;
    if (!c) Log::Error(std::string("new-emoji screen: no element at \"") + path + "\"");
    return c;
}

void SetSprite(Transform& root, const char* path, const std::string& sprite) {
    if (Image* image = ChildComponent<Image>(root, path)) image->sprite = Resources::Load<Sprite>(sprite);
}

void SetActive(Transform& root, const char* path, bool active) {
    if (Transform* child = root.Find(path))
        child->gameObject().SetActive(active);
    else
        Log::Error(std::string("new-emoji screen: no element at \"") + path + "\"");
}

} // namespace

// Works in whole quarters, without floating point. Level 9 gives 300 quarters, so 75; level 10
// gives 275, which is 68 with 3 left over, so 69.
int MergeNewEmojiView::PercentFor(int level) {
    if (level == PlayRules::MAX_EMOJI_INDEX) return 1;
    // In quarters, so the halves are exact: 100 − 6.25 (L − 5) = (400 − 25 (L − 5)) / 4.
    const int quarters = 400 - 25 * (level - 5);
    int whole = quarters / 4;
    int rest = quarters % 4;
    // Integer division cuts toward zero, so a negative value needs moving down to its floor: -25
    // quarters give -6 and rest -1, which become -7 and rest 3, and then round to -6.
    if (rest < 0) { // floor for negative values
        whole -= 1;
        rest += 4;
    }
    // An exact half goes up only from an odd number: level 7 is 87.5 and becomes 88, level 11 is
    // 62.5 and stays 62.
    if (rest > 2 || (rest == 2 && whole % 2 != 0)) whole += 1;
    return whole;
}

void MergeNewEmojiView::Start() {
    InitView();
    InitButtons();
    InitSpin();
    InitTipText();
}

void MergeNewEmojiView::OnDestroy() {
    // The tween loops without end, so it would outlive the image it turns. It is found by the same
    // transform that InitSpin gave it.
    if (mSpinImage) Tweens::Kill(&mSpinImage->transform());
}

void MergeNewEmojiView::InitView() {
    Transform& root = transform();
    SetSprite(root, EMOJI_PATH, Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
    const PlayRules::ToolReward reward = PlayRules::NewEmojiReward(level);
    if (reward.count > 0) {
        SetActive(root, SCORE_PATH, false);
        // A kind without a row (said in the log) keeps the template's pictures.
        if (const ToolRow* row = GameViewController::Instance().Tools().Find(reward.kind)) {
            SetSprite(root, REWARD_IMAGE_PATH, row->picture);
            if (row->rewardIcon) SetSprite(root, VIDEO_ICON_PATH, row->rewardIcon); // else the template's icon
        }
    } else {
        // The video button's path lies inside this block, so the button goes with it.
        SetActive(root, REWARD_PATH, false);
        if (auto* text = ChildComponent<TextLabel>(root, SCORE_TEXT_PATH))
            text->SetText(std::to_string(GameViewController::Instance().curScore));
    }
}

void MergeNewEmojiView::InitButtons() {
    if (mVideoButton)
        mVideoButton->onClick.AddListener([this] {
            if (answered_) return;
            answered_ = true;
            // Worked out again from level and not kept from InitView, so level must stay the same
            // once the screen has started, or the grant would differ from the picture.
            const PlayRules::ToolReward reward = PlayRules::NewEmojiReward(level);
            GameViewController::Instance().GrantTool(reward.kind, reward.count);
            ViewController::CloseView(ViewName::MERGE_NEW_EMOJI_VIEW, nullptr);
        });
    if (mConfirmButton)
        mConfirmButton->onClick.AddListener([this] {
            if (answered_) return;
            // The same flag as the video button's: a confirmed screen can no longer grant its
            // reward while it closes.
            answered_ = true;
            ViewController::CloseView(ViewName::MERGE_NEW_EMOJI_VIEW, nullptr);
        });
}

void MergeNewEmojiView::InitSpin() {
    if (!mSpinImage) return;
    // Linear easing keeps the speed even, so the light does not slow down at the end of each short
    // turn before it restarts.
    Tweens::Rotate(mSpinImage->transform(), SPIN_ANGLE, SPIN_SECONDS, RotateMode::Shortest)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

void MergeNewEmojiView::InitTipText() {
    if (!mTipText) return;
    // Any spacing or sign around the number comes from the translations.
    mTipText->SetText(
        LocalizedText().Term("CongratulationsOnly").Literal(std::to_string(GetPercent())).Term("PeoplesGetHere"));
}
