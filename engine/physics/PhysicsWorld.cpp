/*
 * Runs the Box2D world in step with the scene's transforms. Each Step pushes moved transforms into
 * the bodies, advances Box2D if anything can change, writes the results back to the transforms,
 * and only then dispatches contact notifications. Queries first push pending moves in the same
 * way, so they see objects where the scene has them now. Bodies and colliders store their own
 * index in the world's lists, and the version each last synced tells a move made by the scene from
 * one the physics wrote.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Box2DWorld.h"
#include "engine/physics/detail/ContactRelay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

// Box2D keeps a fixture's user data as an integer.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); // NOLINT(performance-no-int-to-ptr)
}

/// Removes item (at `index`) by moving the last entry into its place; returns that entry.
template <class T>
T* SwapRemove(std::vector<T*>& list, T* item, int index) {
    // The index must really point at the item, otherwise nothing is removed. Removing A from [A,
    // B, C] leaves [C, B] and returns C, whose stored index the caller must then correct; removing
    // the last entry returns null.
    if (index < 0 || index >= int(list.size()) || list[index] != item) return nullptr;
    list[index] = list.back();
    list.pop_back();
    return index < int(list.size()) ? list[index] : nullptr;
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(DEFAULT_GRAVITY.x, DEFAULT_GRAVITY.y))),
      relay_(std::make_unique<ContactRelay>()) {
    world_->SetContactListener(relay_.get());
    hook_ = engine_.AddHook(Phase::Physics, [this] { Step(Time::FIXED_DELTA); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook's lambda captures this, so it has to go before the object does.
    engine_.RemoveHook(hook_);
    // Components that outlived the scene's teardown would be a bug; forget them so they do
    // not reach into a dead world.
    for (Rigidbody2D* b : bodies_) b->world_ = nullptr, b->body_ = nullptr;
    // The bodies and fixtures belong to the b2World and are freed with it, so the pointers are
    // only cleared here.
    for (Collider2D* c : colliders_) c->world_ = nullptr, c->fixture_ = nullptr, c->ownBody_ = nullptr;
    // Box2D holds the listener as a raw pointer, so it is detached before the relay is destroyed.
    world_->SetContactListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
    world_->SetGravity({g.x, g.y});
    Touch();
    // Box2D leaves sleeping bodies out of its step, so without waking them resting bodies would
    // ignore the new gravity.
    for (Rigidbody2D* b : bodies_)
        if (b->body_) b->body_->SetAwake(true);
}

bool PhysicsWorld::allowSleeping() const { return world_->GetAllowSleeping(); }
void PhysicsWorld::SetAllowSleeping(bool allow) {
    world_->SetAllowSleeping(allow);
    Touch();
}
bool PhysicsWorld::IsLocked() const { return world_->IsLocked(); }

void PhysicsWorld::AddBody(Rigidbody2D* body) {
    if (body->index_ >= 0) return;
    body->index_ = int(bodies_.size());
    bodies_.push_back(body);
}

void PhysicsWorld::RemoveBody(Rigidbody2D* body) {
    if (Rigidbody2D* moved = SwapRemove(bodies_, body, body->index_)) moved->index_ = body->index_;
    body->index_ = -1;
}

void PhysicsWorld::AddCollider(Collider2D* collider) {
    if (collider->index_ >= 0) return;
    collider->index_ = int(colliders_.size());
    // Removal reorders the list, so list position says nothing about age; this counter does, and
    // OverlapPointAll sorts by it.
    collider->enableOrder_ = ++enableCounter_;
    colliders_.push_back(collider);
}

void PhysicsWorld::RemoveCollider(Collider2D* collider) {
    if (Collider2D* moved = SwapRemove(colliders_, collider, collider->index_)) moved->index_ = collider->index_;
    collider->index_ = -1;
}

void PhysicsWorld::WakeInside(const b2AABB& box) {
    struct Waker final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    // The query compares bounding boxes only, so a body that is near without touching may be woken
    // as well.
    world_->QueryAABB(&waker, box);
}

void PhysicsWorld::FollowTransforms() {
    // Every followed transform was read (and so left clean) the last time, so any change
    // since then has marked one dirty and counted.
    Scene& scene = engine_.scene();
    if (followedOnce_ && !touched_ && scene.followedMoves() == followedAt_) return;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) continue;
        const Transform& t = rb->transform();
        const unsigned v = t.version();
        if (v == rb->syncedVersion_) continue;
        // Recorded before the finite check, so a bad placement is logged once per change and not
        // on every step.
        rb->syncedVersion_ = v;
        const Vec3 p = t.position();
        const float angle = t.rotation() * Mathf::Deg2Rad;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
            Log::Error("physics: body left where it was: its object's placement is not finite", rb);
            continue;
        }
        const b2Vec2 bp = b->GetPosition();
        // A new version can still mean the same placement; stopping here keeps a resting body
        // asleep.
        if (bp.x == p.x && bp.y == p.y && b->GetAngle() == angle) continue;
        b->SetTransform({p.x, p.y}, angle);
        Touch();
        // A static body does not wake, so the dynamic bodies at its new place are woken instead.
        // The boxes are read after SetTransform to get the new place, and only if the body is
        // enabled, since a disabled one has no boxes in the world.
        if (b->GetType() != b2_staticBody)
            b->SetAwake(true);
        else
            for (b2Fixture* f = b->GetFixtureList(); f && b->IsEnabled(); f = f->GetNext()) WakeInside(f->GetAABB(0));
    }
    // Colliders follow after the bodies, because their shapes are built relative to the body's
    // placement.
    for (Collider2D* c : colliders_) c->Follow();
    followedAt_ = scene.followedMoves();
    followedOnce_ = true;
}

void PhysicsWorld::SyncTransforms() {
    assert(!world_->IsLocked());
    // With asserts compiled out, a call during a step returns quietly, and a query then works on
    // the placements Box2D already has.
    if (world_->IsLocked()) return;
    FollowTransforms();
}

void PhysicsWorld::DriveTransforms() {
    // The pieces of one container share its placement: its inverse and rotation are worked
    // out once for all of them (again if a body written earlier moved it).
    const Transform* parent = nullptr;
    unsigned parentVersion = 0;
    Affine2 toParent;
    float parentRotation = 0;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        // A body that fell asleep during this step still has its final placement written; one
        // asleep both before and after has not moved.
        if (!rb->wasAwake_ && !b->IsAwake()) continue;
        Transform& t = rb->transform();
        const Transform* up = t.parent();
        // Both pointer and version must match, or a parent moved earlier in this loop would lend
        // its old inverse to the next child.
        if (up && (up != parent || up->version() != parentVersion)) {
            parent = up;
            parentVersion = up->version();
            toParent = up->localToWorld().Inverse();
            parentRotation = up->rotation();
        }
        const b2Vec2 p = b->GetPosition();
        // Physics has no depth, so the object's own world z is carried through.
        const Vec3 world{p.x, p.y, t.position().z};
        t.SetLocalPosition(up ? toParent.Apply(world) : world);
        // A body at 90 degrees under a parent turned by 30 gets a local rotation of 60.
        t.SetLocalRotation(b->GetAngle() * Mathf::Rad2Deg - (up ? parentRotation : 0.f));
        // Marks this write as seen, so the next FollowTransforms does not take it for a move by
        // the scene. Colliders on the same object share the transform and are marked too; those on
        // child objects have versions of their own.
        rb->syncedVersion_ = t.version();
        for (Collider2D* c : rb->colliders_)
            if (&c->transform() == &t) c->syncedVersion_ = rb->syncedVersion_;
    }
}

void PhysicsWorld::Step(float dt) {
    assert(!world_->IsLocked());
    if (world_->IsLocked()) {
        Log::Error("physics: a step was asked for inside a step");
        return;
    }
    FollowTransforms();
    bool anyAwake = false;
    for (Rigidbody2D* rb : bodies_) {
        // Must be noted before the step, because DriveTransforms compares it with the state
        // afterwards.
        rb->wasAwake_ = rb->body_ && rb->body_->IsAwake();
        anyAwake = anyAwake || (rb->wasAwake_ && rb->body_->IsEnabled());
    }
    // Colliders without a body of their own sit on static bodies, which never wake. With
    // every body asleep and the world as the last step left it, Box2D's step changes nothing.
    if (anyAwake || touched_) {
        // Cleared after FollowTransforms, whose changes this step takes in, and before Box2D runs,
        // so a change made from here on counts for the next step.
        touched_ = false;
        world_->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
        ++changes_;
    }
    // Counts every completed call, while changes_ counts only those in which Box2D really ran.
    ++steps_;
    DriveTransforms();
    // Comes last so that receivers find the world unlocked and the transforms up to date.
    relay_->Dispatch();
}

// --- queries ---

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 world) {
    SyncTransforms();
    struct Collect final : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p))
                if (Collider2D* c = ColliderOf(f)) found.push_back(c);
            return true;
        }
    } collect;
    collect.p = {world.x, world.y};
    b2AABB box;
    // The small box only gathers candidates; TestPoint then decides exactly.
    box.lowerBound = collect.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = collect.p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&collect, box);
    // Solid colliders come before triggers, and within each group the latest enabled is first:
    // solids 3 and 5 with trigger 9 give 5, 3, 9. OverlapPoint relies on this by taking the front.
    std::sort(collect.found.begin(), collect.found.end(), [](Collider2D* a, Collider2D* b) {
        if (a->isTrigger() != b->isTrigger()) return !a->isTrigger();
        return a->enableOrder_ > b->enableOrder_;
    });
    return collect.found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 world) {
    std::vector<Collider2D*> all = OverlapPointAll(world);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance) {
    const float len = direction.Length();
    // Without a usable direction or distance the ray becomes a point query, whose collider may be
    // null. The negated test catches a NaN distance too.
    if (len <= 0 || !(distance > 0)) {
        RaycastHit2D hit;
        hit.collider = OverlapPoint(origin);
        hit.point = origin;
        return hit;
    }
    // A ray that starts inside a collider hits it at once, as a point query would.
    if (Collider2D* inside = OverlapPoint(origin)) {
        RaycastHit2D hit;
        hit.collider = inside;
        hit.point = origin;
        // There is no surface crossing to take a normal from, so it points back along the ray.
        hit.normal = -direction / len;
        return hit;
    }
    const Vec2 dir = direction / len;
    // Box2D needs a finite segment; 1e6 m is far beyond any scene.
    const float reach = std::isfinite(distance) ? distance : 1e6f;
    struct Closest final : b2RayCastCallback {
        RaycastHit2D hit;
        // Hit fractions lie between 0 and 1, so the first hit always beats this.
        float best = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider2D* c = ColliderOf(f);
            // Returning -1 tells Box2D to ignore this fixture and go on with the ray unchanged.
            if (!c) return -1;
            if (fraction < best) {
                best = fraction;
                hit.collider = c;
                hit.point = {p.x, p.y};
                hit.normal = {n.x, n.y};
            }
            // Returning the fraction shortens the ray to this hit, so farther fixtures drop out of
            // the search.
            return fraction;
        }
    } closest;
    const b2Vec2 a{origin.x, origin.y};
    const b2Vec2 b{origin.x + dir.x * reach, origin.y + dir.y * reach};
    // The transforms are already in step here, because the OverlapPoint call above synced them.
    world_->RayCast(&closest, a, b);
    // The fraction is relative to the segment's length: 0.25 of a reach of 20 is a distance of 5.
    if (closest.hit.collider) closest.hit.distance = closest.best * reach;
    return closest.hit;
}

b2World& detail::PhysicsWorldAccess::Box2D(PhysicsWorld& world) { return world.box2d(); }

} // namespace engine
