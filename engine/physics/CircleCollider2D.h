#pragma once
// Circle collider: radius in local units; the world radius takes the larger axis of the
// object's lossy scale (a squashed piece stays round, at its widest).

#include "engine/physics/Collider2D.h"

#include <memory>

class b2CircleShape;

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D();
    ~CircleCollider2D() override;

    /// Local units.
    float radius() const { return radius_; }
    void SetRadius(float r);
    /// World metres, as the shape is now (0 when not in the world).
    float worldRadius() const;
    /// World position of the centre.
    Vec2 worldCenter() const;

protected:
    bool BuildShape(Vec2 bodyPos, float bodyAngle) override;
    const b2Shape& BuiltShape() const override;
    bool UpdateFixtureShape(b2Shape& target) const override;

private:
    float radius_ = 0.5f;
    std::unique_ptr<b2CircleShape> shape_; // as BuildShape made it last
};

} // namespace engine
