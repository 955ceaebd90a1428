#pragma once
// The settings screen, opened by the game screen's settings button: switches music and
// sound together, restarts the game, or closes. It does not show the switches' state.
// It also carries the credit line of the emoji art. The back key closes it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class TextLabel;
} // namespace engine

class SettingView : public engine::Component {
public:
    /// Translation term of the art credit line.
    static constexpr const char* ART_CREDIT_TERM = "ArtCredit";

    engine::Ref<engine::Button> mCloseButton;
    /// Flips the music switch and then the sound switch, each from its own value; saves.
    engine::Ref<engine::Button> mSoundButton;
    /// Vibration: does nothing.
    engine::Ref<engine::Button> mShakeButton;
    /// Restarts the game, then closes the screen.
    engine::Ref<engine::Button> mRestartButton;
    /// The credit line of the emoji art; given the translation of ART_CREDIT_TERM when the
    /// table has one, otherwise it keeps the template's text.
    engine::Ref<engine::TextLabel> mCreditText;

    /// For the privacy control of the template; does nothing.
    void OnPrivacy() {}
    /// For the terms control of the template; does nothing.
    void OnTos() {}

    void Start() override;
    void Update() override;

private:
    void InitButtons();
    void InitCreditText();
};
