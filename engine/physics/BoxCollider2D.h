#pragma once
// Box collider: size in local units, scaled by the object's lossy scale and turned with it.

#include "engine/physics/Collider2D.h"

#include <box2d/b2_polygon_shape.h>

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    /// Full width and height, local units.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    bool BuildShape(Vec2 bodyPos, float bodyAngle) override;
    const b2Shape& BuiltShape() const override { return shape_; }
    bool UpdateFixtureShape(b2Shape& target) const override;

private:
    Vec2 size_{1, 1};
    b2PolygonShape shape_;
};

} // namespace engine
