#pragma once
// The result screen, opened when the game ends. Records a new best score, shows the score of
// the game just ended and the best score, and offers to continue the same game (the video
// button) or to start again (the refuse control, bound in the template to OnRefuseText).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class TextLabel;
} // namespace engine

class GameFinishView : public engine::Component {
public:
    /// Continue: closes the screen and resumes the same game.
    engine::Ref<engine::Button> mVideoButton;
    /// The score of the game, as a plain decimal number.
    engine::Ref<engine::TextLabel> mCurScoreText;
    /// The best score, as a plain decimal number (after a new record is saved).
    engine::Ref<engine::TextLabel> mBestScoreText;

    /// Closes the screen, then restarts the game. Only the template's refuse control calls it.
    void OnRefuseText();

    void Start() override;

private:
    void InitButtons();
    void InitViewText();

    /// Set by the first continue or refuse: the screen is on its way out, and a second
    /// press while it plays its closing tweens must not continue or restart again.
    bool answered_ = false;
};
