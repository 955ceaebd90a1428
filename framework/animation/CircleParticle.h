#pragma once
// Keeps the particle system on its object stopped from the moment it is created; whoever
// shows the effect plays it. The other fields are settings of the effect that nothing reads.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

class CircleParticle : public engine::Component {
public:
    /// The particle system on this object, found when the component wakes.
    engine::Ref<engine::ParticleSystem> particleSys;
    int particleNum = 100;
    int speedLevel = 5;
    float particleSpeed = 0.1f;
    std::vector<float> particleBuffer;
    std::vector<float> particleAngle;
    std::vector<float> particleRadius;

    void Awake() override;
};
