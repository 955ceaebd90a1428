#pragma once
// Box collider: size in local units, scaled by the object's lossy scale and turned with it.

#include "engine/physics/Collider2D.h"

#include <memory>

class b2PolygonShape;

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D();
    ~BoxCollider2D() override;

    /// Full width and height, local units.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    bool BuildShape(Vec2 bodyPos, float bodyAngle) override;
    const b2Shape& BuiltShape() const override;
    bool UpdateFixtureShape(b2Shape& target) const override;

private:
    Vec2 size_{1, 1};
    std::unique_ptr<b2PolygonShape> shape_; // as BuildShape made it last
};

} // namespace engine
