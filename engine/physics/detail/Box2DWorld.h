#pragma once
// The Box2D world under a PhysicsWorld, for what compares the engine with bare Box2D
// (benchmarks, diagnostics). Reading it is fine; creating or destroying bodies through it
// leaves the engine's components pointing at bodies it does not know.

#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_world.h>

namespace engine::detail {

struct PhysicsWorldAccess {
    static b2World& Box2D(PhysicsWorld& world);
};

/// The Box2D world of `world`.
inline b2World& Box2DWorldOf(PhysicsWorld& world) { return PhysicsWorldAccess::Box2D(world); }

} // namespace engine::detail
