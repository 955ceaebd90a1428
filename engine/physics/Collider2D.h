#pragma once
// Base of the 2D colliders: one Box2D fixture on the nearest body of the object or its
// parents, or on a static body of its own when there is none (floors, walls, trigger areas).
//
// Sizes are in the object's local units and follow its world (lossy) scale; they are
// re-evaluated whenever the transform changes. A collider is in the world while it is active
// and enabled: disabling it ends its contacts (triggers report their end).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    /// Centre of the shape relative to the object's pivot, local units.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// A trigger reports overlaps (enter, stay, exit) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// kg/m², used for the mass only by bodies with useAutoMass.
    float density() const { return density_; }
    void SetDensity(float d);
    float friction() const { return friction_; }
    void SetFriction(float f);
    /// Restitution, 0 (no bounce) to 1.
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    /// The body this collider is fixed to, or null when static or not in the world.
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    /// Whether the shape as it is in the world contains a world point (false when not in it).
    bool OverlapPoint(Vec2 world) const;
    /// World bounding box of the shape (empty when not in the world).
    Rect bounds() const;
    /// In the physics world: active, enabled and with a shape.
    bool InWorld() const { return fixture_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D();
    /// Null while not in the world.
    b2Fixture* fixture() const { return fixture_; }
    /// Fills the Box2D shape for the current transform, in the frame of a body placed at
    /// `bodyPos` with angle `bodyAngle` (radians). Returns false when the shape cannot be
    /// made (a non-finite size); the previous shape then stays.
    virtual bool BuildShape(Vec2 bodyPos, float bodyAngle) = 0;
    /// The shape BuildShape filled.
    virtual const b2Shape& BuiltShape() const = 0;
    /// Copies the built shape into the fixture's own; true if anything changed.
    virtual bool UpdateFixtureShape(b2Shape& target) const = 0;
    /// Re-evaluates the shape now (after a size change) when in the world.
    void Reshape();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void Attach();
    void Detach();
    void CreateFixture();
    void DestroyFixture();
    /// Follows the transform: moves an own static body, reshapes when sizes changed.
    void Follow();
    b2Body* Body() const;
    /// The closest active body on this object or its parents, or null.
    Rigidbody2D* NearestBody() const;

    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    b2Body* ownBody_ = nullptr; // static body when no Rigidbody2D holds this collider
    b2Fixture* fixture_ = nullptr;
    int index_ = -1; // in the world's collider list
    unsigned syncedVersion_ = 0;
    unsigned enableOrder_ = 0;

    Vec2 offset_{};
    bool isTrigger_ = false;
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;
};

} // namespace engine
