#pragma once
// Internal to the physics world: collects Box2D's contact reports while it steps (when the
// world may not change) and hands them to components after the step.

#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_world_callbacks.h>

#include <unordered_map>
#include <vector>

namespace engine {

class PhysicsWorld::ContactRelay final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Delivers what was collected, then trigger stay for every overlapping pair.
    void Dispatch();

private:
    enum class Kind { CollisionEnter, TriggerEnter, TriggerExit };
    struct Event {
        Kind kind;
        Ref<Collider2D> a, b;
        Collision2D seenByA; // collision only; pointers refreshed at delivery
    };
    struct Pair {
        Collider2D* a; // raw pointers for matching; a pair is removed before either dies
        Collider2D* b;
        Ref<Collider2D> refA, refB;
    };

    /// A sensor pair, whichever order Box2D reports its colliders in.
    struct PairKey {
        const Collider2D* lo;
        const Collider2D* hi;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const noexcept;
    };
    static PairKey KeyOf(const Collider2D* a, const Collider2D* b);

    std::vector<Event> events_;
    std::vector<Event> delivering_;
    std::vector<Pair> pairs_;
    std::unordered_map<PairKey, size_t, PairKeyHash> pairIndex_; // into pairs_
    std::vector<Pair> staying_;
    std::vector<Component*> receivers_; // snapshots of the components being notified, stacked
};

} // namespace engine
