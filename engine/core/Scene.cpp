/*
 * Owns the scene's objects and takes their components through waking, enabling, starting, updating
 * and destruction. Activate and Deactivate send the paired messages, RunStarts sends Start, and a
 * component enters the per-frame lists once it is both started and enabled. Destroy only marks and
 * queues; FlushDestroyed later sends the last messages and frees the memory. Handlers may call
 * back into the scene at nearly every step, so flags are set before a message goes out and loops
 * that send messages run over copies.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
// Lists a parent before its children, an order SetActiveState depends on.
void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().children()) CollectSubtree(&c->gameObject(), out);
}
} // namespace

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    // Tear down without messages: the engine is going away.
    for (auto& o : objects_) {
        // Everything is marked dead before anything is freed, so a Ref read in a destructor during
        // clear() gives none and not an object already gone.
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject* o = owned.get();
    // sceneIndex_ mirrors the object's slot in objects_; FlushDestroyed updates it when it moves
    // an object to another slot.
    o->sceneIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));
    ++created_;
    ++structureVersion_;
    if (parent) {
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_);
        // The child takes over the parent's active and constructing states, so components attached
        // to it wait whenever the parent's would.
        o->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        o->constructing_ = parent->gameObject().IsConstructing();
        // Made under an object destroyed this frame: it goes with it and, like it, never runs.
        if (parent->gameObject().IsDestroyQueued()) o->MarkDestroyQueued();
    } else {
        AddRoot(o->transform_);
    }
    return o;
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (Transform* r : roots_)
        if (r->gameObject().Name() == name) return &r->gameObject();
    return nullptr;
}

GameObject* Scene::Find(std::string_view name) const {
    // Pushed in reverse so that the first root, and below it the first child, is popped first: the
    // search is depth first in hierarchy order.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->gameObject();
        // Skips the whole subtree, as nothing below an inactive object is active in the hierarchy.
        // FindRoot makes no such check and also returns inactive roots.
        if (!o.activeInHierarchy()) continue;
        if (o.Name() == name) return &o;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

void Scene::AddRoot(Transform* t, int index) {
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(t);
    else
        roots_.insert(roots_.begin() + index, t);
}

void Scene::RemoveRoot(Transform* t) { std::erase(roots_, t); }

void Scene::OnComponentAttached(Component* c) {
    ++structureVersion_;
    c->attachOrder_ = ++attached_;
    GameObject& o = c->gameObject();
    if (o.IsDestroyQueued()) c->MarkDestroyQueued();
    // On an object that is inactive or under construction nothing wakes yet; SetActiveState or
    // WakeSubtree activates the component later.
    if (!o.constructing_ && o.activeInHierarchy_) Activate(c);
}

// Brings a component as far as its state allows and can be called repeatedly: awoken_ limits Awake
// to one call, and enabledNotified_ pairs each OnEnable with one OnDisable. A disabled component
// on an active object still gets Awake, but no OnEnable.
void Scene::Activate(Component* c) {
    if (c->IsDestroyQueued()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        pendingStart_.push_back(c);
        startsMayRun_ = true;
        c->Awake();
    }
    // Tested after Awake, which may have disabled or destroyed the component or deactivated its
    // object.
    if (c->enabled_ && c->gameObject().activeInHierarchy_ && !c->enabledNotified_ && !c->IsDestroyQueued()) {
        c->enabledNotified_ = true;
        startsMayRun_ = true;
        if (c->started_) Schedule(c); // before OnEnable, which may disable it again
        c->OnEnable();
    }
}

// Does nothing for a component that has had no OnEnable since its last OnDisable, so the
// destruction paths can call it without checking first.
void Scene::Deactivate(Component* c) {
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        Unschedule(c);
        c->OnDisable();
    }
}

// Reached from Activate when the component had already started, and from RunStarts when it was
// already enabled, so whichever comes second puts it in the lists.
void Scene::Schedule(Component* c) {
    if (c->hooks_ & Component::FIXED_UPDATE_HOOK) fixedUpdaters_.Add(c);
    if (c->hooks_ & Component::UPDATE_HOOK) updaters_.Add(c);
    if (c->hooks_ & Component::LATE_UPDATE_HOOK) lateUpdaters_.Add(c);
}

void Scene::Unschedule(Component* c) {
    if (c->hooks_ & Component::FIXED_UPDATE_HOOK) fixedUpdaters_.Remove(c);
    if (c->hooks_ & Component::UPDATE_HOOK) updaters_.Remove(c);
    if (c->hooks_ & Component::LATE_UPDATE_HOOK) lateUpdaters_.Remove(c);
}

// Works out the new state of the whole subtree before sending any message, so a handler sees the
// final state of every object in it.
void Scene::SetActiveState(GameObject* object, bool active) {
    object->activeSelf_ = active;
    const bool parentActive =
        object->transform().parent() ? object->transform().parent()->gameObject().activeInHierarchy_ : true;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<GameObject*> turnedOn, turnedOff;
    for (GameObject* o : subtree) {
        // The parent comes earlier in the list and already holds its new state. Switching off a
        // root thus switches off a child whose activeSelf_ is true, while a child that was off by
        // itself does not change and lands in neither list.
        const bool pa = o == object ? parentActive : o->transform().parent()->gameObject().activeInHierarchy_;
        const bool now = pa && o->activeSelf_;
        if (now != o->activeInHierarchy_) (now ? turnedOn : turnedOff).push_back(o);
        o->activeInHierarchy_ = now;
    }
    for (GameObject* o : turnedOff) {
        // A copy, because OnDisable may add components and so reallocate components_.
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            engine_.routines().StopAllOf(c);
            Deactivate(c);
        }
    }
    for (GameObject* o : turnedOn) {
        // Its flag is already up to date; its components wait for WakeSubtree.
        if (o->constructing_) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        // Asked again for each component, since an earlier handler may have switched the object
        // off.
        for (Component* c : comps)
            if (o->activeInHierarchy_) Activate(c);
    }
}

// Disabling a component leaves its routines running; they are stopped when its object is
// deactivated or on destruction.
void Scene::SetComponentEnabled(Component* c, bool enabled) {
    c->enabled_ = enabled;
    if (enabled) {
        if (!c->gameObject().constructing_ && c->gameObject().activeInHierarchy_) Activate(c);
    } else {
        Deactivate(c);
    }
}

void Scene::WakeSubtree(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Component*> comps;
    for (GameObject* o : subtree)
        if (o->activeInHierarchy_)
            for (auto& c : o->components_) comps.push_back(c.get());
    // An Awake or OnEnable earlier in the list may have deactivated objects further on, hence the
    // second check.
    for (Component* c : comps)
        if (c->gameObject().activeInHierarchy_) Activate(c);
}

// Marks the whole subtree and takes it off the per-frame lists at once, but queues only its top
// object, because DestroyNow collects the subtree again. OnDisable and OnDestroy wait for
// FlushDestroyed.
void Scene::Destroy(GameObject* object) {
    if (!object || object->IsDestroyQueued() || !object->IsAlive()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->MarkDestroyQueued();
        for (auto& c : o->components_) {
            c->MarkDestroyQueued();
            Unschedule(c.get());
        }
    }
    destroyObjects_.push_back(object);
    ++structureVersion_;
}

void Scene::Destroy(Component* component) {
    if (!component || component->IsDestroyQueued() || !component->IsAlive()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("a Transform cannot be destroyed; destroy its object instead", component);
        return;
    }
    component->MarkDestroyQueued();
    Unschedule(component);
    destroyComponents_.push_back(component);
    ++structureVersion_;
}

void Scene::DestroyAfter(GameObject* object, double gameSeconds) {
    // Held weakly: if the object goes earlier by another path, FlushDestroyed finds the reference
    // empty and drops the entry.
    timedDestroys_.push_back({Ref<GameObject>(object), engine_.gameTime() + gameSeconds});
}

void Scene::RunStarts() {
    // Components created inside a Start start in the same pass; those whose object is
    // inactive or which are disabled wait until they are active and enabled, which only an
    // Awake or an OnEnable since the last pass can have changed.
    if (!startsMayRun_) return;
    // Cleared before the loop, not after it. A component already moved to `waiting` may be enabled
    // by a later Start in this pass; Activate then sets the flag again and the next call starts
    // it.
    startsMayRun_ = false;
    std::vector<Component*> waiting;
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (c->started_ || c->IsDestroyQueued()) continue;
            if (!c->IsActiveAndEnabled()) {
                // Kept apart from pendingStart_, which would otherwise never run empty and keep
                // the loop going.
                waiting.push_back(c);
                continue;
            }
            c->started_ = true;
            if (c->enabledNotified_) Schedule(c); // before Start, which may disable it again
            c->Start();
        }
    }
    pendingStart_.swap(waiting);
}

// Each list holds exactly the components due the message (Schedule, Unschedule).
void Scene::RunFixedUpdates() {
    fixedUpdaters_.ForEach([](Component* c) { c->FixedUpdate(); });
}

void Scene::RunUpdates() {
    updaters_.ForEach([](Component* c) { c->Update(); });
}

void Scene::RunLateUpdates() {
    lateUpdaters_.ForEach([](Component* c) { c->LateUpdate(); });
}

// Goes through the subtree in separate passes: every OnDisable, then every OnDestroy, and only
// then the dead marks, so handlers can still reach the other objects through their references. The
// memory stays until FlushDestroyed frees it.
void Scene::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Component*> comps;
    for (GameObject* o : subtree)
        for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        engine_.routines().StopAllOf(c);
        Deactivate(c);
    }
    // A component that never woke gets no OnDestroy either.
    for (Component* c : comps)
        if (c->awoken_) c->OnDestroy();
    // Detach the subtree root; the rest goes with it.
    Transform& t = object->transform();
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_->MarkDirty();
        t.parent_ = nullptr;
    } else {
        RemoveRoot(&t);
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    listsDirty_ = true;
}

// Has to run before the dead components are freed, because it reads each pointer left in
// pendingStart_.
void Scene::CompactLists() {
    ++structureVersion_;
    // The per-frame lists lost each component as it was queued for destruction.
    std::erase_if(pendingStart_, [](Component* c) { return !c->IsAlive(); });
    listsDirty_ = false;
}

void Scene::FlushDestroyed() {
    const double now = engine_.gameTime();
    for (size_t i = 0; i < timedDestroys_.size();) {
        if (!timedDestroys_[i].object) {
            timedDestroys_.erase(timedDestroys_.begin() + std::ptrdiff_t(i));
        } else if (timedDestroys_[i].at <= now + 1e-9) {
            Destroy(timedDestroys_[i].object.Get());
            timedDestroys_.erase(timedDestroys_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapped out so that an OnDestroy can queue more without disturbing this loop; the outer
        // loop picks those up.
        comps.swap(destroyComponents_);
        for (Component* c : comps) {
            // If the object is going too, DestroyNow sends this component's messages along with
            // the rest, so they are not sent twice.
            if (!c->IsAlive() || c->gameObject().IsDestroyQueued()) continue;
            engine_.routines().StopAllOf(c);
            Deactivate(c);
            if (c->awoken_) c->OnDestroy();
            c->MarkDead();
            listsDirty_ = true;
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyObjects_);
        for (GameObject* o : objs)
            if (o->IsAlive()) DestroyNow(o);
        if (listsDirty_) CompactLists();
        // Free dead components on live objects, then dead objects.
        for (Component* c : comps) {
            if (c->IsAlive()) continue;
            GameObject& o = c->gameObject();
            if (!o.IsAlive()) continue;
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (size_t i = 0; i < objects_.size();) {
            if (objects_[i]->IsAlive()) {
                ++i;
                continue;
            }
            // The last object fills the gap and `i` stays put so that it is checked as well: with
            // A, dead B and C, C moves to slot 1 and slot 1 is looked at again. If the dead object
            // is itself last, pop_back frees it.
            objects_[i] = std::move(objects_.back());
            objects_[i]->sceneIndex_ = static_cast<int>(i);
            objects_.pop_back();
        }
    }
}

// Only the flag on a root counts; a persistent child goes with its root. The flush happens here,
// not at the frame's end, so raw pointers to the removed objects are invalid on return.
void Scene::Clear(bool keepPersistent) {
    std::vector<Transform*> roots = roots_;
    for (Transform* r : roots)
        if (!keepPersistent || !r->gameObject().IsPersistent()) Destroy(&r->gameObject());
    FlushDestroyed();
}

void Scene::BroadcastPause(bool paused) {
    // Collected as weak references first: a handler may create objects, which can reallocate
    // objects_, or cause a later component to be freed, which then reads as none and is skipped.
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_) all.emplace_back(c.get());
    for (auto& c : all)
        if (c) c->OnApplicationPause(paused);
}

// Reaches every component that has woken, including disabled ones and those on inactive objects.
void Scene::BroadcastQuit() {
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_) all.emplace_back(c.get());
    for (auto& c : all)
        if (c) c->OnApplicationQuit();
}

} // namespace engine
