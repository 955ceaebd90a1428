#pragma once
// Interfaces a component implements to receive pointer events from the event system.
// The event goes to the first object, from the one hit upwards through its parents, that
// has an active and enabled component implementing the interface; every such component
// on that object receives it.

#include "engine/ui/PointerEventData.h"

namespace engine {

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

/// Whether `object` has an active and enabled component implementing H.
template <class H>
bool HasHandler(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (auto& c : object.components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled() && !object.IsDestroyQueued()) return true;
    return false;
}

/// The first object from `object` upwards that handles H; nullptr if none.
template <class H>
GameObject* FindHandler(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

/// Calls fn on every active and enabled H of `object` (none if it is gone). Returns whether any ran.
template <class H, class Fn>
bool Execute(GameObject* object, Fn&& fn) {
    if (!object || !object->IsAlive()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return !targets.empty();
}

} // namespace engine
