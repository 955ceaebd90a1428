/*
 * Awake finds the ParticleSystem on the same object and stops it; the registration offers three
 * settings to templates.
 */
#include "framework/animation/CircleParticle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"

using namespace engine;

FACEFALL_COMPONENT(CircleParticle) {
    type.Field("particleNum", &CircleParticle::particleNum)
        .Field("speedLevel", &CircleParticle::speedLevel)
        .Field("particleSpeed", &CircleParticle::particleSpeed);
}

void CircleParticle::Awake() {
    particleSys = gameObject().GetComponent<ParticleSystem>();
    // An object without a particle system is left as it is.
    if (particleSys) particleSys->Stop();
}
