/*
 * Keeps a Box2D polygon in step with a box given by size, offset and transform. BuildShape works
 * the polygon out in the body's frame and stores it in shape_, BuiltShape hands it out, and
 * UpdateFixtureShape copies it into a live fixture's own shape when it differs. Property changes
 * go through setters, so that a new size leads to Reshape.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ShapeFrame.h"

#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace engine {

BoxCollider2D::BoxCollider2D() : shape_(std::make_unique<b2PolygonShape>()) {}
// Defined here because the header only forward-declares b2PolygonShape, and unique_ptr needs the
// full type to delete it.
BoxCollider2D::~BoxCollider2D() = default;

const b2Shape& BoxCollider2D::BuiltShape() const { return *shape_; }

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    Reshape();
}

bool BoxCollider2D::BuildShape(Vec2 bodyPos, float bodyAngle) {
    const Transform& t = transform();
    const Vec3 ls = t.lossyScale();
    // Box2D takes half extents, and a mirrored scale must not make them negative: width 2 at scale
    // -3 gives 3.
    const float hx = std::fabs(size_.x * ls.x) / 2, hy = std::fabs(size_.y * ls.y) / 2;
    const b2Vec2 c = detail::InBodyFrame(t, offset(), bodyPos, bodyAngle);
    const float angle = t.rotation() * Mathf::Deg2Rad - bodyAngle;
    // Checked before shape_ is written, so a failure leaves the previous polygon whole.
    if (!std::isfinite(hx) || !std::isfinite(hy) || !c.IsValid() || !std::isfinite(angle)) return false;
    shape_->SetAsBox(std::max(hx, detail::MIN_SHAPE_SIZE), std::max(hy, detail::MIN_SHAPE_SIZE), c, angle);
    return true;
}

bool BoxCollider2D::UpdateFixtureShape(b2Shape& target) const {
    auto& s = static_cast<b2PolygonShape&>(target);
    // The count is compared first, so the loop reads only vertices both polygons have. A match
    // within tolerance reports no change.
    bool same = s.m_count == shape_->m_count;
    for (int i = 0; same && i < shape_->m_count; ++i) same = detail::Near(s.m_vertices[i], shape_->m_vertices[i]);
    if (same) return false;
    s = *shape_; // Set() would weld tiny boxes away
    return true;
}

FACEFALL_COMPONENT(BoxCollider2D) {
    type.Setter<Vec2>("size", [](BoxCollider2D& c, const Vec2& v) { c.SetSize(v); })
        .Setter<Vec2>("offset", [](BoxCollider2D& c, const Vec2& v) { c.SetOffset(v); })
        .Setter<bool>("isTrigger", [](BoxCollider2D& c, const bool& v) { c.SetIsTrigger(v); })
        .Setter<bool>("enabled", [](BoxCollider2D& c, const bool& v) { c.SetEnabled(v); })
        .Setter<float>("density", [](BoxCollider2D& c, const float& v) { c.SetDensity(v); })
        .Setter<float>("friction", [](BoxCollider2D& c, const float& v) { c.SetFriction(v); })
        .Setter<float>("bounciness", [](BoxCollider2D& c, const float& v) { c.SetBounciness(v); });
}

} // namespace engine
