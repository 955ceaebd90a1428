#pragma once
// The game screen: the container of pieces, the score texts, the tool buttons and the
// settings button. Opened once at start-up; forwards the play area's pointer press, drag
// and release to the play controller while the game is not over. While no other screen is
// open, keys play too: left and right move the waiting piece (kept inside the jar like a
// drag), the drop key releases it, and the back key puts an armed bomb or heart down or,
// with none armed, opens the settings.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Transform;
} // namespace engine

class GameView : public engine::Component {
public:
    engine::Ref<engine::Button> mSettingButton;
    engine::Ref<engine::Button> mBoomButton;
    engine::Ref<engine::Button> mAddBoomButton;
    engine::Ref<engine::Button> mHeartButton;
    engine::Ref<engine::Button> mAddHeartButton;
    /// The container of the pieces.
    engine::Ref<engine::Transform> mEmojiParent;

    void OnPointerDown();
    void OnPointerDrag();
    void OnPointerUp();

    void Start() override;
    void Update() override;

private:
    void InitButtons();
    void InitViewController();
};
