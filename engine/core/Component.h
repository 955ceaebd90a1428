#pragma once
// Base class of all behaviour on a scene object.
//
// Lifecycle, in this order:
//   Awake      when added to an active object (or when its object is first activated;
//              for template copies, once the whole copy is built)
//   OnEnable   right after Awake, and whenever it becomes active and enabled again
//   Start      once, at the start of the first frame after the code that created it has
//              returned, before its first fixed update and update
//   FixedUpdate / Update / LateUpdate   every fixed step / frame while active and enabled
//   OnDisable  when it stops being active and enabled (also just before destruction)
//   OnDestroy  at the end of the frame in which it or its object was destroyed
// Deactivating the object stops every routine the component hosts.
//
// Destroy, of the component or its object: from the call on nothing of it runs (no
// start, update, contact or trigger message to it or about it, pointer event, routine
// step, tween step or completion, timer), yet it is still there until the end of the
// frame: references read it as alive and lookups (GetComponent, Find, child paths) find
// it; IsDestroyQueued() tells. Then OnDisable and OnDestroy run and references read as none.

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <atomic>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    /// Behaviour switch; a disabled component gets no updates. Unused by plain components.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Starts a routine hosted by this component: its first step runs inside this call.
    /// Refused (empty handle, log line) when the host's object is inactive or the host was
    /// destroyed.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops every routine this component hosts.
    void StopAllRoutines();

    /// The registered type name (templates use it); empty for unregistered types.
    const std::string& TypeName() const { return typeName_; }

    /// The per-frame messages a type may override, as bits (ComponentHooksOf).
    enum Hooks : unsigned { FIXED_UPDATE_HOOK = 1, UPDATE_HOOK = 2, LATE_UPDATE_HOOK = 4 };
    /// Its place among the scene's components by when it was attached (1 up, never reused):
    /// per-frame messages go out in this order.
    unsigned long long AttachOrder() const { return attachOrder_; }

    // Messages. Defaults do nothing.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class RoutineScheduler;
    template <class T>
    friend T* ComponentCast(Component* c);

    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    int typeIndex_ = -1; // of the dynamic type, given when attached (ComponentCast)
    unsigned hooks_ = 0;
    unsigned long long attachOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false; // OnEnable sent, OnDisable not yet
    int routineCount_ = 0;
};

/// Which per-frame messages a component type overrides, so the frame loop only visits
/// components that have something to do.
template <class T>
constexpr unsigned ComponentHooksOf() {
    unsigned h = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= Component::FIXED_UPDATE_HOOK;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= Component::UPDATE_HOOK;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= Component::LATE_UPDATE_HOOK;
    return h;
}

namespace detail {
/// Dynamic types ComponentCast remembers answers for; casts to further types are plain.
inline constexpr int CAST_MEMO_TYPES = 512;
/// A small number of its own for each dynamic component type, 0 up, the same for the whole
/// run; -1 once CAST_MEMO_TYPES are given out.
int ComponentTypeIndex(const std::type_info& type);
/// Whether a component of dynamic type index i is a T: 0 not known yet, 1 yes, -1 no. A type
/// relation is a fact of the program, so it is shared by every engine and thread.
template <class T>
inline std::atomic<signed char> castMemo[CAST_MEMO_TYPES];
} // namespace detail

/// dynamic_cast<T*>(c), with the answer for c's dynamic type remembered: lookups by type
/// (GetComponent and its kin) pay the cast's walk of the class hierarchy once per pair of
/// types instead of once per component visited.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const int i = c ? c->typeIndex_ : -1;
        if (i < 0) return dynamic_cast<T*>(c);
        std::atomic<signed char>& known = detail::castMemo<T>[i];
        const signed char is = known.load(std::memory_order_relaxed);
        if (is < 0) return nullptr;
        if (is > 0) {
            if constexpr (requires { static_cast<T*>(c); })
                return static_cast<T*>(c);
            else
                return dynamic_cast<T*>(c); // an interface beside Component, or a virtual base
        }
        T* t = dynamic_cast<T*>(c);
        known.store(t ? 1 : -1, std::memory_order_relaxed);
        return t;
    }
}

} // namespace engine
