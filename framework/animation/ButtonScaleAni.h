#pragma once
// Press feedback: while its element is pressed it shrinks to scale 0.9 over 0.3 s, and on
// release it grows back to scale 1 over 0.3 s (the scales are absolute, whatever the
// template's). It takes over the press and release handlers of its object's PressListener.
// Chosen where the library is silent: a release does not stop the shrink still running;
// the grow, started later, runs after it in the frame, so it decides the scale until it ends.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace QVGame {

class ButtonScaleAni : public engine::Component {
public:
    /// Scale while pressed.
    static constexpr float ENTER_BUTTON_SCALE = 0.9f;
    static constexpr float SCALE_SECONDS = 0.3f;

    /// True: the tweens run on real time, so the button answers while game time stands
    /// still (a pause); false (the default): game time.
    bool mIgnoreTimeScale = false;

    void Start() override;
    void OnDestroy() override;

    void OnDownScale(engine::GameObject& obj);
    void OnUpScale(engine::GameObject& obj);

private:
    engine::Tween mDownTweener;
    engine::Tween mUpTweener;
};

} // namespace QVGame
