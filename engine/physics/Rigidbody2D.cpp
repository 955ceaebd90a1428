/*
 * Keeps one Box2D body per enabled component: OnEnable builds it, OnDisable destroys it, and the
 * setters pass changes on to it in between. Accepted values are stored in fields before the body
 * is touched, so CreateBody can build a body from the fields alone. Calls that would restructure
 * the Box2D world go through Locked first, and those that change its shape or mass call Touch so
 * that the next step is not skipped. Angles are degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cassert>
#include <cmath>
#include <string>

namespace engine {
namespace {

// A plain cast would be wrong: Box2D numbers static 0 and dynamic 2, the reverse of
// RigidbodyType2D.
b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

// Returns true when the caller must drop its change. A null world counts as unlocked, so setters
// also work before the first OnEnable.
bool Locked(const PhysicsWorld* w, const Object* who) {
    if (!w || !w->IsLocked()) return false;
    assert(!"physics world changed during its step");
    Log::Error("physics: body changed during the step; change ignored", who);
    return true;
}

} // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    // Normally gone in OnDisable; this is the scene's teardown without messages.
    DestroyBody(false);
}

void Rigidbody2D::OnEnable() {
    world_ = &gameObject().scene().engine().GetModule<PhysicsWorld>();
    CreateBody();
}

// Colliders outlive a body that is merely switched off, so they look for another one; with the
// object queued for destruction that work is skipped.
void Rigidbody2D::OnDisable() { DestroyBody(!gameObject().IsDestroyQueued()); }

void Rigidbody2D::CreateBody() {
    if (body_ || !world_ || Locked(world_, this)) return;
    const Transform& t = transform();
    const Vec3 p = t.position();
    b2BodyDef def;
    def.type = ToBox2D(type_);
    // Box2D asserts that a new body's position and angle are finite, so a NaN or infinite value
    // becomes 0.
    def.position = {std::isfinite(p.x) ? p.x : 0, std::isfinite(p.y) ? p.y : 0};
    def.angle = t.rotation() * Mathf::Deg2Rad;
    if (!std::isfinite(def.angle)) def.angle = 0;
    def.gravityScale = gravityScale_;
    def.enabled = simulated_;
    def.fixedRotation = freezeRotation_;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    // Velocities set while there was no body, or saved by DestroyBody from the previous one, take
    // effect here.
    def.linearVelocity = {pendingVelocity_.x, pendingVelocity_.y};
    def.angularVelocity = pendingAngular_ * Mathf::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
    world_->Touch();
    transform().MarkFollowed();
    // The body was just built from this version of the transform, so it counts as already
    // followed.
    syncedVersion_ = t.version();
    world_->AddBody(this);
    // Colliders below that sit on static bodies (or on a body further up) move onto this one.
    for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>())
        if (c->world_ && c->attached_ != this && c->NearestBody() == this) {
            c->Detach();
            c->Attach();
        }
    // Runs after the colliders have joined, because the inertia is derived from their fixtures.
    ApplyMass();
}

void Rigidbody2D::DestroyBody(bool reattach) {
    if (!body_) return;
    if (Locked(world_, this)) return;
    std::vector<Collider2D*> former;
    // Takes the list into a local, so both loops below run over a list that detaching and
    // attaching cannot alter.
    former.swap(colliders_);
    for (Collider2D* c : former) {
        // Box2D frees a body's remaining fixtures along with it, so the colliders must let go of
        // theirs first.
        c->DestroyFixture();
        c->attached_ = nullptr;
    }
    // Must be read before body_ is cleared: without a body, velocity() returns the old pending
    // value. The next CreateBody starts from these, so disabling and enabling keeps the motion.
    pendingVelocity_ = velocity();
    pendingAngular_ = angularVelocity();
    world_->box2d().DestroyBody(body_);
    body_ = nullptr;
    world_->Touch();
    world_->RemoveBody(this);
    if (!reattach) return;
    for (Collider2D* c : former)
        if (c->world_ && !c->gameObject().IsDestroyQueued()) c->Attach();
}

// Starts from the mass Box2D computes from the fixtures, so repeated calls do not build on each
// other. With automatic mass that result stands; otherwise it is scaled to mass_. Static and
// kinematic bodies carry no mass in Box2D and are left alone.
void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    world_->Touch();
    body_->ResetMassData();
    if (useAutoMass_) return;
    b2MassData md;
    body_->GetMassData(&md);
    const float target = mass_ > 0 && std::isfinite(mass_) ? mass_ : 1;
    // Box2D gives inertia about the body's origin, which includes mass times squared distance to
    // the centre. That share is removed, the rest scaled, and the share added back for the new
    // mass. Mass 4, centre (1, 0) and inertia 6 leave 2 about the centre; for a target of 1 that
    // becomes 0.5, plus 1 gives 1.5.
    const float c2 = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        // Same shape of inertia, scaled to the chosen mass.
        const float centred = (md.I - md.mass * c2) * (target / md.mass);
        md.I = centred + target * c2;
    } else {
        // Without fixture mass there is no shape to take inertia from; at 0 the body does not turn
        // under torque.
        md.I = 0;
    }
    md.mass = target;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static) {
        Log::Warning("physics: unknown body type " + std::to_string(int(type)) + "; dynamic used", this);
        type = RigidbodyType2D::Dynamic;
    }
    type_ = type;
    if (!body_ || Locked(world_, this)) return;
    body_->SetType(ToBox2D(type));
    world_->Touch();
    // Box2D's SetType resets the mass to that of the fixtures, so the chosen mass has to be
    // applied again.
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        // A sleeping body is not integrated and would hang still under its new gravity.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetSimulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    if (!body_) return;
    if (Locked(world_, this)) return;
    if (!on) {
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
    } else {
        // It followed its transform while off; start from there.
        const Transform& t = transform();
        const Vec3 p = t.position();
        // Must precede SetEnabled, which enters the shapes into collision detection at the body's
        // current transform.
        body_->SetTransform({p.x, p.y}, t.rotation() * Mathf::Deg2Rad);
        syncedVersion_ = t.version();
    }
    body_->SetEnabled(on);
    world_->Touch();
    // Enabling does not wake a body that was asleep when switched off.
    if (on) body_->SetAwake(true);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    pendingAngular_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

// Box2D reports 0 for static and kinematic bodies, so these return the configured mass.
float Rigidbody2D::mass() const {
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float kg) {
    // Written as a negation so that NaN is rejected too; kg <= 0 would let it through.
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::Warning("physics: a body's mass must be positive; kept " + std::to_string(mass_), this);
        return;
    }
    mass_ = kg;
    if (!Locked(world_, this)) ApplyMass();
}

// mass_ is kept while automatic mass is on, so switching it off brings the chosen mass back.
void Rigidbody2D::SetUseAutoMass(bool on) {
    useAutoMass_ = on;
    if (!Locked(world_, this)) ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float d) {
    linearDrag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (body_ && !Locked(world_, this)) {
        body_->SetFixedRotation(on);
        world_->Touch();
        // SetFixedRotation also resets the mass data in Box2D.
        ApplyMass();
    }
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform().rotation(); }

// Without a body the force is dropped, not kept for later as velocities are. The true argument
// wakes a sleeping body.
void Rigidbody2D::AddForce(Vec2 force) {
    if (body_) body_->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

// Values set by name pass through the public setters and their checks: a bodyType of 7 becomes
// dynamic with a warning, and a mass of -1 leaves the old mass.
FACEFALL_COMPONENT(Rigidbody2D) {
    type.Setter<RigidbodyType2D>("bodyType", [](Rigidbody2D& r, const RigidbodyType2D& v) { r.SetBodyType(v); })
        .Setter<float>("gravityScale", [](Rigidbody2D& r, const float& v) { r.SetGravityScale(v); })
        .Setter<bool>("simulated", [](Rigidbody2D& r, const bool& v) { r.SetSimulated(v); })
        .Setter<float>("mass", [](Rigidbody2D& r, const float& v) { r.SetMass(v); })
        .Setter<bool>("useAutoMass", [](Rigidbody2D& r, const bool& v) { r.SetUseAutoMass(v); })
        .Setter<float>("linearDrag", [](Rigidbody2D& r, const float& v) { r.SetLinearDrag(v); })
        .Setter<float>("angularDrag", [](Rigidbody2D& r, const float& v) { r.SetAngularDrag(v); })
        .Setter<bool>("freezeRotation", [](Rigidbody2D& r, const bool& v) { r.SetFreezeRotation(v); })
        .Setter<Vec2>("velocity", [](Rigidbody2D& r, const Vec2& v) { r.SetVelocity(v); })
        .Setter<bool>("enabled", [](Rigidbody2D& r, const bool& v) { r.SetEnabled(v); });
}

} // namespace engine
