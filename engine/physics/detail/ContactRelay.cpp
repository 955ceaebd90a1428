#include "engine/physics/detail/ContactRelay.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <functional>

namespace engine {
namespace {

// Box2D keeps a fixture's user data as an integer.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); // NOLINT(performance-no-int-to-ptr)
}

Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

/// The objects a collider's notifications go to: its own, and its body's when different.
int Receivers(Collider2D& c, GameObject* out[2]) {
    int n = 0;
    GameObject& own = c.gameObject();
    if (!own.IsDestroyQueued() && own.activeInHierarchy()) out[n++] = &own;
    if (Rigidbody2D* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &own) {
        GameObject& body = rb->gameObject();
        if (!body.IsDestroyQueued() && body.activeInHierarchy()) out[n++] = &body;
    }
    return n;
}

/// Calls fn on every component of the collider's receivers, about `other`. `scratch` holds
/// the snapshot (handlers may add components; destruction waits for the frame's end) on top
/// of any snapshot of an outer delivery, so nothing is allocated once it has grown. Neither
/// side hears of the other once either was destroyed, even by an earlier handler of the step.
template <class Fn>
void Deliver(Collider2D& to, const Collider2D& other, std::vector<Component*>& scratch, Fn&& fn) {
    GameObject* objects[2];
    const int n = Receivers(to, objects);
    for (int i = 0; i < n; ++i) {
        const size_t begin = scratch.size();
        for (const auto& c : objects[i]->components()) scratch.push_back(c.get());
        const size_t end = scratch.size();
        for (size_t k = begin; k < end; ++k) {
            if (objects[i]->IsDestroyQueued() || other.IsDestroyQueued()) break;
            fn(*scratch[k]);
        }
        scratch.resize(begin);
    }
}

void Fill(Collision2D& c, Collider2D& own, Collider2D& other) {
    c.ownCollider = &own;
    c.ownRigidbody = own.attachedRigidbody();
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = &other.gameObject();
    c.transform = &other.transform();
}

} // namespace

size_t PhysicsWorld::ContactRelay::PairKeyHash::operator()(const PairKey& k) const noexcept {
    const size_t lo = std::hash<const void*>{}(k.lo), hi = std::hash<const void*>{}(k.hi);
    return lo ^ (hi + 0x9e3779b97f4a7c15ull + (lo << 6) + (lo >> 2));
}

PhysicsWorld::ContactRelay::PairKey PhysicsWorld::ContactRelay::KeyOf(const Collider2D* a, const Collider2D* b) {
    return std::less<const Collider2D*>{}(a, b) ? PairKey{a, b} : PairKey{b, a};
}

void PhysicsWorld::ContactRelay::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    if (fa->IsSensor() || fb->IsSensor()) {
        if (!pairIndex_.emplace(KeyOf(a, b), pairs_.size()).second) return; // known already
        pairs_.push_back({a, b, Ref<Collider2D>(a), Ref<Collider2D>(b)});
        events_.push_back({Kind::TriggerEnter, Ref<Collider2D>(a), Ref<Collider2D>(b), {}});
        return;
    }
    Event e{Kind::CollisionEnter, Ref<Collider2D>(a), Ref<Collider2D>(b), {}};
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int count = std::min(contact->GetManifold()->pointCount, 2);
    Collision2D& c = e.seenByA;
    c.contactCount = count;
    for (int i = 0; i < count; ++i) c.contacts[i] = {V(wm.points[i]), wm.separations[i]};
    c.point = count > 0 ? c.contacts[0].point : Vec2{};
    // Box2D's normal points from A to B; A is pushed the other way.
    c.normal = -V(wm.normal);
    const b2Vec2 p = count > 0 ? wm.points[0] : fa->GetBody()->GetPosition();
    const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
    const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
    c.relativeVelocity = V(vb - va);
    events_.push_back(std::move(e));
}

void PhysicsWorld::ContactRelay::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return; // no collision-end notification
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    auto found = pairIndex_.find(KeyOf(a, b));
    if (found == pairIndex_.end()) return;
    const size_t i = found->second;
    pairIndex_.erase(found);
    events_.push_back({Kind::TriggerExit, pairs_[i].refA, pairs_[i].refB, {}});
    if (i + 1 != pairs_.size()) {
        pairs_[i] = pairs_.back();
        pairIndex_[KeyOf(pairs_[i].a, pairs_[i].b)] = i;
    }
    pairs_.pop_back();
}

void PhysicsWorld::ContactRelay::Dispatch() {
    // Handlers may cause more reports (a body switched off ends its contacts at once); those
    // wait in events_ for the next step.
    delivering_.clear();
    delivering_.swap(events_);
    for (Event& e : delivering_) {
        Collider2D* a = e.a.Get();
        Collider2D* b = e.b.Get();
        if (!a || !b) continue;
        switch (e.kind) {
        case Kind::CollisionEnter: {
            Fill(e.seenByA, *a, *b);
            Collision2D seenByB = e.seenByA;
            Fill(seenByB, *b, *a);
            seenByB.normal = -e.seenByA.normal;
            seenByB.relativeVelocity = -e.seenByA.relativeVelocity;
            Deliver(*a, *b, receivers_, [&](Component& c) { c.OnCollisionEnter2D(e.seenByA); });
            if (e.a && e.b) Deliver(*b, *a, receivers_, [&](Component& c) { c.OnCollisionEnter2D(seenByB); });
            break;
        }
        case Kind::TriggerEnter:
            Deliver(*a, *b, receivers_, [&](Component& c) { c.OnTriggerEnter2D(*b); });
            if (e.a && e.b) Deliver(*b, *a, receivers_, [&](Component& c) { c.OnTriggerEnter2D(*a); });
            break;
        case Kind::TriggerExit:
            Deliver(*a, *b, receivers_, [&](Component& c) { c.OnTriggerExit2D(*b); });
            if (e.a && e.b) Deliver(*b, *a, receivers_, [&](Component& c) { c.OnTriggerExit2D(*a); });
            break;
        }
    }
    delivering_.clear();

    staying_ = pairs_;
    for (const Pair& p : staying_) {
        Collider2D* a = p.refA.Get();
        Collider2D* b = p.refB.Get();
        if (!a || !b) continue;
        // Skip pairs that ended inside an earlier handler of this pass.
        if (!pairIndex_.contains(KeyOf(a, b))) continue;
        Deliver(*a, *b, receivers_, [&](Component& c) { c.OnTriggerStay2D(*b); });
        Deliver(*b, *a, receivers_, [&](Component& c) { c.OnTriggerStay2D(*a); });
    }
    staying_.clear();
}

} // namespace engine
