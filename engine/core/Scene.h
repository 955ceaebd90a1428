#pragma once
// The scene: owns every object and component, keeps the root order, runs the lifecycle
// messages for the frame loop, and destroys what was destroyed at the end of the frame.

#include "engine/core/GameObject.h"
#include "engine/core/UpdateList.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<Transform*>& roots() const { return roots_; }
    /// Root object of exactly that name (active or not), or nullptr.
    GameObject* FindRoot(std::string_view name) const;
    /// First active object of that name in hierarchy order, or nullptr.
    GameObject* Find(std::string_view name) const;
    /// Every component of type T, in hierarchy order; active objects and enabled components only
    /// unless includeInactive. Like every lookup, it finds what was destroyed this frame.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* r : roots_)
            for (T* t : r->gameObject().GetComponentsInChildren<T>(includeInactive))
                if (includeInactive || t->Enabled()) out.push_back(t);
        return out;
    }
    /// Number of live objects (including those queued for destruction this frame).
    size_t ObjectCount() const { return objects_.size(); }
    /// Number of objects created since the scene began (benchmarks of spawning).
    size_t CreatedCount() const { return created_; }
    /// Bumped whenever an object or component is made, queued for destruction or destroyed,
    /// or an object moves in the hierarchy (new parent, new sibling place): what was gathered
    /// from the scene's objects still holds while this (and whatever else it was read from)
    /// stays the same.
    unsigned long long structureVersion() const { return structureVersion_; }
    template <class Fn>
    void ForEachObject(Fn&& fn) const {
        for (auto& o : objects_) fn(*o);
    }

    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyAfter(GameObject* object, double gameSeconds);
    /// Destroys every object not marked persistent, right now (scene change).
    void Clear(bool keepPersistent = true);

    // Frame loop steps.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Internal: lifecycle bookkeeping called by objects and components.
    void OnComponentAttached(Component* c);
    void SetActiveState(GameObject* object, bool active);
    void SetComponentEnabled(Component* c, bool enabled);
    void WakeSubtree(GameObject* object);
    void AddRoot(Transform* t, int index = -1);
    void RemoveRoot(Transform* t);
    std::vector<Transform*>& MutableRoots() { return roots_; }
    /// Bumped whenever a rectangle's size, anchors or pivot, or a parent, changes anywhere:
    /// rectangles worked out in the same epoch still hold.
    unsigned long long rectEpoch() const { return rectEpoch_; }
    void RectsChanged() { ++rectEpoch_; }
    void HierarchyChanged() { ++structureVersion_; }
    /// Bumped whenever a transform that a body or collider follows (Transform::MarkFollowed)
    /// may have moved, itself or through an ancestor: while it stays, no body needs to follow.
    unsigned long long followedMoves() const { return followedMoves_; }
    void FollowedMoved() { ++followedMoves_; }

private:
    void Activate(Component* c);   // Awake if needed, OnEnable
    void Deactivate(Component* c); // OnDisable, stop routines
    void DestroyNow(GameObject* object);
    void CompactLists();
    /// Puts a started, active and enabled component on the lists of the per-frame messages
    /// its type overrides, or takes it off them.
    void Schedule(Component* c);
    void Unschedule(Component* c);

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t created_ = 0;
    unsigned long long structureVersion_ = 0;
    unsigned long long rectEpoch_ = 1;
    unsigned long long followedMoves_ = 0;
    std::vector<Transform*> roots_;
    std::vector<Component*> pendingStart_;
    /// Something woke or was enabled since the last starts pass, so a waiting component may
    /// be ready to start; without that the pass has nothing to do.
    bool startsMayRun_ = false;
    unsigned long long attached_ = 0; // components attached so far
    UpdateList fixedUpdaters_, updaters_, lateUpdaters_;
    bool listsDirty_ = false;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    struct Timed {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Timed> timedDestroys_;
};

} // namespace engine
