#pragma once
// Internal to the colliders: where a collider's shape sits in its body's frame.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <box2d/b2_math.h>

#include <cmath>

namespace engine::detail {

/// Box2D misbehaves with shapes of no extent (a piece scaled to 0 while it pops in).
inline constexpr float MIN_SHAPE_SIZE = 0.001f;

/// The point `local` of transform `t`, in the frame of a body at `bodyPos` turned by
/// `bodyAngle` radians.
inline b2Vec2 InBodyFrame(const Transform& t, Vec2 local, Vec2 bodyPos, float bodyAngle) {
    const Vec3 w = t.TransformPoint({local.x, local.y, 0});
    const float dx = w.x - bodyPos.x, dy = w.y - bodyPos.y;
    const float cs = std::cos(bodyAngle), sn = std::sin(bodyAngle);
    return {cs * dx + sn * dy, -sn * dx + cs * dy};
}

inline bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.f, std::fabs(a)); }
inline bool Near(b2Vec2 a, b2Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

} // namespace engine::detail
