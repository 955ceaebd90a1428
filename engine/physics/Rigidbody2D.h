#pragma once
// A 2D rigid body on a scene object: Box2D body that follows the object's world position and
// rotation and, after each step, drives them back (a piece falls and rolls).
//
// Colliders on this object and on its children (down to the next body) belong to it. A body
// exists while the component is active and enabled; values set before that are kept and
// applied when it appears.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

/// Numbering as in scene templates: 0 dynamic, 1 kinematic, 2 static.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D final : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    /// Multiplies the world's gravity for this body; 1 by default.
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Off: the body stays but takes no part in the simulation: it stops (velocity cleared),
    /// its contacts end, it is not found by queries, and it follows its transform as moved.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    /// Metres per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Kilograms. By default every body weighs 1 whatever its size; with useAutoMass the
    /// mass follows the colliders' area and density instead.
    float mass() const;
    void SetMass(float kg);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool on);
    /// Linear and angular damping (per second).
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool on);

    /// The body's position (metres) and rotation (degrees) as last simulated.
    Vec2 position() const;
    float rotation() const;
    /// Newtons at the centre of mass / an instant change of momentum (N·s).
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    /// The colliders currently fixed to this body.
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld;

    /// Null while the component is inactive or disabled.
    b2Body* body() const { return body_; }
    void CreateBody();
    void DestroyBody(bool reattach);
    /// Recomputes mass and inertia after the colliders changed.
    void ApplyMass();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    int index_ = -1; // in the world's body list
    unsigned syncedVersion_ = 0;
    bool wasAwake_ = false;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1;
    bool simulated_ = true;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vec2 pendingVelocity_{};
    float pendingAngular_ = 0;
};

} // namespace engine
