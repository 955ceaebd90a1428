/*
 * Ties press and release of an element to two scale tweens. Start installs the handlers, each
 * press or release starts a new tween and stores its handle, and OnDestroy kills the tweens those
 * handles hold.
 */
#include "framework/animation/ButtonScaleAni.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/PressListener.h"

namespace QVGame {

FACEFALL_COMPONENT_NAMED(ButtonScaleAni, "ButtonScaleAni") {
    type.Field("mIgnoreTimeScale", &ButtonScaleAni::mIgnoreTimeScale);
}

void ButtonScaleAni::Start() {
    engine::PressListener& listener = engine::PressListener::Get(gameObject());
    // The handlers are stored in the listener and may be called after this component is gone; the
    // Ref then yields null and they do nothing.
    engine::Ref<ButtonScaleAni> self(this);
    listener.onDown = [self](engine::GameObject& obj) {
        if (ButtonScaleAni* me = self.Get()) me->OnDownScale(obj);
    };
    listener.onUp = [self](engine::GameObject& obj) {
        if (ButtonScaleAni* me = self.Get()) me->OnUpScale(obj);
    };
}

void ButtonScaleAni::OnDownScale(engine::GameObject&) {
    mDownTweener = engine::Tweens::Scale(transform(), ENTER_BUTTON_SCALE, SCALE_SECONDS).SetUpdate(mIgnoreTimeScale);
}

void ButtonScaleAni::OnUpScale(engine::GameObject&) {
    mUpTweener = engine::Tweens::Scale(transform(), 1.f, SCALE_SECONDS).SetUpdate(mIgnoreTimeScale);
}

void ButtonScaleAni::OnDestroy() {
    mDownTweener.Kill(false);
    mUpTweener.Kill(false);
}

} // namespace QVGame
