/*
 * Keeps a Box2D circle in step with a radius, offset and transform. BuildShape computes it in the
 * body's frame into shape_, and UpdateFixtureShape carries it over to the live fixture. The world
 * getters read the fixture, so they show what the physics uses, not a transform change still to be
 * followed.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ShapeFrame.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

namespace engine {

CircleCollider2D::CircleCollider2D() : shape_(std::make_unique<b2CircleShape>()) {}
CircleCollider2D::~CircleCollider2D() = default;

const b2Shape& CircleCollider2D::BuiltShape() const { return *shape_; }

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    Reshape();
}

// This is the fixture's radius, with scale and minimum size already applied.
float CircleCollider2D::worldRadius() const { return fixture() ? fixture()->GetShape()->m_radius : 0; }

Vec2 CircleCollider2D::worldCenter() const {
    // With no fixture the centre comes from the transform; otherwise m_p, which is relative to the
    // body, is mapped through the body's placement.
    if (!fixture()) return transform().TransformPoint({offset().x, offset().y, 0}).xy();
    const auto* s = static_cast<const b2CircleShape*>(fixture()->GetShape());
    const b2Vec2 c = fixture()->GetBody()->GetWorldPoint(s->m_p);
    return {c.x, c.y};
}

bool CircleCollider2D::BuildShape(Vec2 bodyPos, float bodyAngle) {
    const Transform& t = transform();
    const Vec3 ls = t.lossyScale();
    // Radius 0.5 at scale (2, -3) gives 1.5: the sign is dropped and the larger axis wins.
    const float r = std::fabs(radius_) * std::max(std::fabs(ls.x), std::fabs(ls.y));
    const b2Vec2 c = detail::InBodyFrame(t, offset(), bodyPos, bodyAngle);
    // Tested before either field is written, so a failed build never leaves a new radius with an
    // old centre.
    if (!std::isfinite(r) || !c.IsValid()) return false;
    shape_->m_radius = std::max(r, detail::MIN_SHAPE_SIZE);
    shape_->m_p = c;
    return true;
}

bool CircleCollider2D::UpdateFixtureShape(b2Shape& target) const {
    auto& s = static_cast<b2CircleShape&>(target);
    // Differences within tolerance count as no change, so rounding in the transform does not alter
    // the fixture.
    if (detail::Near(s.m_radius, shape_->m_radius) && detail::Near(s.m_p, shape_->m_p)) return false;
    s.m_radius = shape_->m_radius;
    s.m_p = shape_->m_p;
    return true;
}

FACEFALL_COMPONENT(CircleCollider2D) {
    type.Setter<float>("radius", [](CircleCollider2D& c, const float& v) { c.SetRadius(v); })
        .Setter<Vec2>("offset", [](CircleCollider2D& c, const Vec2& v) { c.SetOffset(v); })
        .Setter<bool>("isTrigger", [](CircleCollider2D& c, const bool& v) { c.SetIsTrigger(v); })
        .Setter<bool>("enabled", [](CircleCollider2D& c, const bool& v) { c.SetEnabled(v); })
        .Setter<float>("density", [](CircleCollider2D& c, const float& v) { c.SetDensity(v); })
        .Setter<float>("friction", [](CircleCollider2D& c, const float& v) { c.SetFriction(v); })
        .Setter<float>("bounciness", [](CircleCollider2D& c, const float& v) { c.SetBounciness(v); });
}

} // namespace engine
