#pragma once
// The 2D physics world of an engine, over Box2D: one world unit is one metre.
//
//   PhysicsWorld& world = engine.GetModule<PhysicsWorld>();
//   if (Collider2D* hit = world.OverlapPoint(worldPoint)) Blast(*hit);
//
// Every fixed step (Time::FIXED_DELTA, the engine's Physics phase, right after FixedUpdate):
//   1. bodies and colliders follow their objects: a transform moved by code teleports its
//      body; a changed lossy scale, offset or size reshapes its collider in place (the
//      contacts it has are kept, so a resized piece reports no second collision begin)
//   2. Box2D steps (VELOCITY_ITERATIONS, POSITION_ITERATIONS); not when every body sleeps
//      and nothing in the world changed since the last step (Touch)
//   3. awake bodies drive their object's world position and rotation
//   4. notifications, in the order Box2D found them: collision begin, trigger begin, trigger
//      end; then trigger stay for every overlapping pair (also in the step the pair began)
// Notifications go to every component on each party's object (and on its body's object when
// the collider sits on a child), enabled or not; objects queued for destruction or inactive
// get none. They run outside Box2D's step, so a handler may destroy or create objects,
// switch bodies off or change colliders. Contacts that end outside a step (a collider
// disabled, a body switched off, an object destroyed) report their trigger end at the next
// step, and only to parties that still exist then.

#include "engine/core/Math.h"

#include <limits>
#include <memory>
#include <vector>

class b2World;
struct b2AABB;

namespace engine {

class Collider2D;
class Engine;
class Rigidbody2D;

namespace detail {
struct PhysicsWorldAccess;
}

struct RaycastHit2D {
    /// Null when nothing was hit.
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    /// Metres from the origin; 0 when the origin lies inside the collider.
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    static constexpr Vec2 DEFAULT_GRAVITY{0, -9.81f};

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return engine_; }

    /// World units per s² (metres); bodies scale it by their gravity scale.
    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    /// Resting bodies fall asleep (cheap to keep) unless this is off. On by default.
    bool allowSleeping() const;
    void SetAllowSleeping(bool allow);

    /// One fixed step of `dt` seconds (the frame loop calls this; tests may too).
    void Step(float dt);
    /// Brings every body and collider up to date with its transform now (queries do this).
    void SyncTransforms();
    /// Fixed steps run so far.
    long long stepCount() const { return steps_; }
    /// Bumped whenever a body or collider may have moved, changed its shape, been switched on
    /// or off, come or gone (a step with a body awake, or a change to the world between steps):
    /// what was read from the bodies still holds while this stays the same.
    unsigned long long changeCount() const { return changes_; }
    /// Bodies in the world, switched on or off.
    size_t BodyCount() const { return bodies_.size(); }

    /// The collider under a world point, or null. Solid colliders win over triggers; among
    /// equals the most recently enabled one. Disabled colliders and switched-off bodies are
    /// never found.
    Collider2D* OverlapPoint(Vec2 world);
    /// Every collider under a world point, in the order OverlapPoint prefers them.
    std::vector<Collider2D*> OverlapPointAll(Vec2 world);
    /// The first collider along a ray; a zero direction or distance is a point query.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity());

    /// True while Box2D steps: nothing may change the world then.
    bool IsLocked() const;

private:
    class ContactRelay;
    friend class ContactRelay;
    friend class Collider2D;
    friend class Rigidbody2D;
    friend struct detail::PhysicsWorldAccess;

    b2World& box2d() { return *world_; }
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void AddCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    /// Wakes the dynamic bodies whose shapes may overlap `box` (metres).
    void WakeInside(const b2AABB& box);
    /// Something in the Box2D world changed outside a step: the next step runs even if every
    /// body sleeps (new contacts may be found), and readers of the bodies look again.
    void Touch() {
        ++changes_;
        touched_ = true;
    }

    void FollowTransforms();
    void DriveTransforms();
    void Dispatch();

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRelay> relay_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    unsigned enableCounter_ = 0;
    long long steps_ = 0;
    unsigned long long changes_ = 0;
    bool touched_ = true;
    /// The scene's followedMoves() when bodies and colliders last followed their transforms.
    unsigned long long followedAt_ = 0;
    bool followedOnce_ = false;
    int hook_ = 0;
};

} // namespace engine
