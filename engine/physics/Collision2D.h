#pragma once
// What a collision-begin notification carries, seen from the side that receives it.

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    /// World position of the contact, metres.
    Vec2 point;
    /// How far the two shapes overlap here (negative) or stand apart (positive), metres.
    float separation = 0;
};

/// Valid only during the notification: keep Ref<> to anything you need later.
struct Collision2D {
    /// The other party's collider, object, transform and body (body null when it has none).
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    /// The receiving side's own collider and body.
    Collider2D* ownCollider = nullptr;
    Rigidbody2D* ownRigidbody = nullptr;

    /// One or two points where the shapes touch (two for flat faces); contacts[0] is `point`.
    ContactPoint2D contacts[2];
    int contactCount = 0;
    /// First contact point, world metres.
    Vec2 point;
    /// Unit normal pointing from the other collider towards the receiving one (the way
    /// the receiver is pushed).
    Vec2 normal;
    /// Velocity of the other party minus the receiver's at the contact, m/s, as they met.
    Vec2 relativeVelocity;
};

} // namespace engine
