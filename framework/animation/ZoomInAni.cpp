/*
 * Holds an element at scale 0 until a routine has waited out the delay, then tweens it to full
 * size.
 */
#include "framework/animation/ZoomInAni.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

FACEFALL_COMPONENT(ZoomInAni) { type.Field("Delay", &ZoomInAni::Delay).Field("AniTime", &ZoomInAni::AniTime); }

void ZoomInAni::Awake() { transform().SetLocalScale({0, 0, 0}); }

void ZoomInAni::Start() {
    // Repeated so that a scale set after Awake does not show during the wait.
    transform().SetLocalScale({0, 0, 0});
    StartRoutine(ZoomAfterDelay());
}

engine::Routine ZoomInAni::ZoomAfterDelay() {
    co_await engine::WaitSeconds(Delay);
    engine::Tweens::Scale(transform(), 1.f, AniTime).SetEase(engine::Ease::OutBounce);
}
