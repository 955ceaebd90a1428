/*
 * Keeps one Box2D fixture in step with a component's settings and transform. Enabling lists the
 * collider with the physics world and attaches it to the nearest live body, or to a static body it
 * creates and owns; disabling undoes both. Later changes go through Follow and Reshape, which edit
 * the fixture in place, while a change of trigger kind replaces it. Attaching, detaching and
 * reshaping are refused while Box2D is stepping, because the world is locked then.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cassert>

namespace engine {

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
    // Normally gone in OnDisable; this is the scene's teardown without messages.
    Detach();
    // world_ stays set after OnDisable, so this can be a second removal; the index is then -1 and
    // the list is left alone.
    if (world_) world_->RemoveCollider(this);
}

void Collider2D::OnEnable() {
    world_ = &gameObject().scene().engine().GetModule<PhysicsWorld>();
    world_->AddCollider(this);
    Attach();
}

void Collider2D::OnDisable() {
    Detach();
    if (world_) world_->RemoveCollider(this);
}

// The search starts at the collider's own object. A Rigidbody2D without a live Box2D body is
// passed over, so a parent further up can still carry the collider.
Rigidbody2D* Collider2D::NearestBody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && rb->body()) return rb;
    return nullptr;
}

b2Body* Collider2D::Body() const { return attached_ ? attached_->body() : ownBody_; }

void Collider2D::Attach() {
    // An existing fixture means it is already attached, so a repeated call changes nothing.
    if (!world_ || fixture_) return;
    if (world_->IsLocked()) {
        assert(!"collider attached during the physics step");
        Log::Error("physics: collider attached during the step; ignored", this);
        return;
    }
    attached_ = NearestBody();
    if (attached_) {
        attached_->colliders_.push_back(this);
    } else {
        const Transform& t = transform();
        const Vec3 p = t.position();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {p.x, p.y};
        def.angle = t.rotation() * Mathf::Deg2Rad;
        // Box2D cannot take a non-finite placement, so the body starts at the origin, unturned.
        if (!def.position.IsValid() || !std::isfinite(def.angle)) def.position = {0, 0}, def.angle = 0;
        ownBody_ = world_->box2d().CreateBody(&def);
    }
    transform().MarkFollowed();
    // Marks the present placement as seen: Follow then does nothing until the transform changes
    // again.
    syncedVersion_ = transform().version();
    CreateFixture();
}

void Collider2D::Detach() {
    if (world_ && world_->IsLocked()) {
        assert(!"collider detached during the physics step");
        Log::Error("physics: collider detached during the step; ignored", this);
        return;
    }
    // The fixture must go before its body: destroying ownBody_ would free the fixture too and
    // leave fixture_ dangling.
    DestroyFixture();
    if (attached_) {
        std::erase(attached_->colliders_, this);
        attached_ = nullptr;
    }
    if (ownBody_) {
        world_->box2d().DestroyBody(ownBody_);
        ownBody_ = nullptr;
        world_->Touch();
    }
}

void Collider2D::CreateFixture() {
    b2Body* body = Body();
    if (!body) return;
    const b2Vec2 bp = body->GetPosition();
    // The shape is built against the body's placement, not the object's, so a collider on a child
    // object carries its distance from the body inside the shape.
    if (!BuildShape({bp.x, bp.y}, body->GetAngle())) {
        Log::Error("physics: collider left out of the world: its size is not finite", this);
        return;
    }
    b2FixtureDef def;
    def.shape = &BuiltShape();
    def.density = density_;
    def.friction = friction_;
    def.restitution = bounciness_;
    def.isSensor = isTrigger_;
    // Lets contact and query callbacks find the collider from a fixture.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&def);
    world_->Touch();
    // Adding a fixture with density makes Box2D recompute the body's mass, so ApplyMass has to
    // come after it.
    if (attached_) attached_->ApplyMass();
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    // Bodies asleep under a new static shape or trigger would never notice it. A switched-off
    // body's fixtures have no broad-phase proxy (and so no bounds) until it is switched on.
    if (body->IsEnabled()) world_->WakeInside(fixture_->GetAABB(0));
}

void Collider2D::DestroyFixture() {
    if (!fixture_) return;
    b2Body* body = fixture_->GetBody();
    body->DestroyFixture(fixture_); // ends its contacts: triggers report their end
    fixture_ = nullptr;
    if (world_) world_->Touch();
    // Skipped when the fixture sat on a body that the Rigidbody2D no longer holds.
    if (attached_ && attached_->body() == body) attached_->ApplyMass();
}

void Collider2D::Follow() {
    if (!fixture_) return;
    const unsigned v = transform().version();
    if (v == syncedVersion_) return;
    syncedVersion_ = v;
    if (ownBody_) {
        const Transform& t = transform();
        const Vec3 p = t.position();
        const float angle = t.rotation() * Mathf::Deg2Rad;
        const b2Vec2 bp = ownBody_->GetPosition();
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle) &&
            (bp.x != p.x || bp.y != p.y || ownBody_->GetAngle() != angle)) {
            // Only a static body of the collider's own is moved here; PhysicsWorld moves those of
            // a Rigidbody2D before it calls Follow.
            ownBody_->SetTransform({p.x, p.y}, angle);
            world_->Touch();
            if (ownBody_->IsEnabled()) world_->WakeInside(fixture_->GetAABB(0));
        }
    }
    // Needed for attached colliders too: a new scale, or a child moved relative to its body, shows
    // up only in the shape.
    Reshape();
}

void Collider2D::Reshape() {
    if (!fixture_ || !world_) return;
    if (world_->IsLocked()) {
        assert(!"collider reshaped during the physics step");
        Log::Error("physics: collider reshaped during the step; ignored", this);
        return;
    }
    b2Body* body = fixture_->GetBody();
    const b2Vec2 bp = body->GetPosition();
    if (!BuildShape({bp.x, bp.y}, body->GetAngle())) return;
    // In place, so the contacts it has are kept.
    if (!UpdateFixtureShape(*fixture_->GetShape())) return;
    if (attached_) attached_->ApplyMass();
    // Same placement: refreshes the broad-phase box of every fixture of the body.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    world_->Touch();
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    // Computed from the shape rather than read from the fixture, since a switched-off body has no
    // broad-phase box to read.
    b2AABB box;
    BuiltShape().ComputeAABB(&box, body->GetTransform(), 0);
    world_->WakeInside(box);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    Reshape();
}

void Collider2D::SetIsTrigger(bool trigger) {
    // Setting the same kind again must not rebuild the fixture, or running contacts would end and
    // begin anew.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (!fixture_ || world_->IsLocked()) return;
    // A new fixture, so contacts end and begin again under the new kind.
    DestroyFixture();
    CreateFixture();
}

void Collider2D::SetDensity(float d) {
    density_ = d;
    if (fixture_) {
        // Box2D's SetDensity does not change the body's mass by itself, hence ApplyMass.
        fixture_->SetDensity(d);
        if (attached_) attached_->ApplyMass();
    }
}

void Collider2D::SetFriction(float f) {
    friction_ = f;
    if (fixture_) fixture_->SetFriction(f);
}

void Collider2D::SetBounciness(float b) {
    bounciness_ = b;
    if (fixture_) fixture_->SetRestitution(b);
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    // Applies pending transform changes first, so the answer fits the present placement. During a
    // step fixtures may not be moved, so the test uses them as they stand.
    if (world_ && !world_->IsLocked()) world_->SyncTransforms();
    return fixture_ && Body()->IsEnabled() && fixture_->TestPoint({world.x, world.y});
}

Rect Collider2D::bounds() const {
    if (!fixture_) return {};
    b2AABB box;
    // No sync happens here, so the box is that of the last one. Corners (1, 2) and (4, 6) come
    // back as {1, 2, 3, 4}: position, then width and height.
    fixture_->GetShape()->ComputeAABB(&box, Body()->GetTransform(), 0);
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

} // namespace engine
