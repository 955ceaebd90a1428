/*
 * Moves the smoke along with its target each frame; before InitFollowBoom, or once the target is
 * gone, Update does nothing.
 */
#include "game/tools/WhiteSmokeMove.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"

using namespace engine;

FACEFALL_COMPONENT(WhiteSmokeMove) {}

void WhiteSmokeMove::InitFollowBoom(Transform* trans) { mThrowBoomTrans = trans; }

void WhiteSmokeMove::Update() {
    if (!mThrowBoomTrans) return;
    const Vec3 p = mThrowBoomTrans->position();
    transform().SetPosition({p.x, p.y, 0});
}

// There is no fade here: ThrowBoomAni waits SMOKE_SECONDS after stopping the particles before it
// calls this.
void WhiteSmokeMove::DestorySelf() {
    if (auto* particles = gameObject().GetComponent<ParticleSystem>()) particles->Stop();
    Destroy(&gameObject());
}
