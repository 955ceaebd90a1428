/*
 * Keeps a heart's trail in step with the heart and lets it fade after the heart is done.
 * InitHeartTail sets the target; without one, Update leaves the trail in place.
 */
#include "game/tools/HeartTail.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

FACEFALL_COMPONENT(HeartTail) {}

void HeartTail::Awake() {
    if (auto* particles = gameObject().GetComponent<ParticleSystem>()) particles->Stop();
}

void HeartTail::InitHeartTail(Transform* trans) { mHeartTrans = trans; }

void HeartTail::Update() {
    if (!mHeartTrans) return;
    const Vec3 p = mHeartTrans->position();
    transform().SetPosition({p.x, p.y, 0});
}

void HeartTail::DestroySelf() {
    if (auto* particles = gameObject().GetComponent<ParticleSystem>()) particles->Stop();
    // The Ref lets the delayed call notice that the trail was already destroyed and do nothing.
    Ref<GameObject> self(&gameObject());
    Tweens::DelayedCall(FADE_SECONDS, [self] {
        if (self) Destroy(self.Get());
    });
}
