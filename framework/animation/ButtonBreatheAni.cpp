/*
 * Starts an endless yoyo scale tween in Start and keeps its handle so that OnDestroy can kill it.
 */
#include "framework/animation/ButtonBreatheAni.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace QVGame {

FACEFALL_COMPONENT_NAMED(ButtonBreatheAni, "ButtonBreatheAni") {}

void ButtonBreatheAni::Start() {
    const engine::Vec3 s = transform().localScale();
    const engine::Vec3 step{BREATHE_SCALE_STEP, BREATHE_SCALE_STEP, BREATHE_SCALE_STEP};
    // The end is relative to the scale just read: 1 swings to 1.1, 2 to 2.1.
    _tweener = engine::Tweens::Scale(transform(), s + step, BREATHE_SECONDS).SetLoops(-1, engine::LoopType::Yoyo);
    _tweener.Play();
}

void ButtonBreatheAni::OnDestroy() { _tweener.Kill(false); }

} // namespace QVGame
