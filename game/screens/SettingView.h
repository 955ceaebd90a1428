#pragma once
// The settings screen, opened by the game screen's settings button: switches music and
// sound together, restarts the game, or closes. It does not show the switches' state.
// It also carries the credit line of the emoji art (a label of the template). The back key
// closes it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
} // namespace engine

class SettingView : public engine::Component {
public:
    engine::Ref<engine::Button> mCloseButton;
    /// Flips the music switch and then the sound switch, each from its own value; saves.
    engine::Ref<engine::Button> mSoundButton;
    /// Vibration: does nothing.
    engine::Ref<engine::Button> mShakeButton;
    /// Restarts the game, then closes the screen.
    engine::Ref<engine::Button> mRestartButton;

    /// For the privacy control of the template; does nothing.
    void OnPrivacy() {}
    /// For the terms control of the template; does nothing.
    void OnTos() {}

    void Start() override;
    void Update() override;

private:
    void InitButtons();
};
