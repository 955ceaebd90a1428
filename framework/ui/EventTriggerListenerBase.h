#pragma once
// Base of the pointer listeners (ClickListener, DragListener, PointerEnterExitListener,
// PointerUpDownListener), each deriving from the base of itself. Get finds the listener on
// an object, adding one when there is none:
//
//   ClickListener::Get(button)->onClickNull.Add([] { OpenSettings(); });
//
// A listener turns the event system's notifications on its own object into two callback
// lists per event, called in this order: the one taking (the listener's object, the event
// record as the event system passed it), then the …Null one without arguments.
// Chosen where the library is silent: Get takes weak references, so an object destroyed in
// an earlier frame reads as none.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "framework/ui/CallbackList.h"

namespace KWGameUtil {

/// Callbacks of an event: the listener's object and the event record.
using PointerCallbacks = CallbackList<engine::GameObject&, const engine::PointerEventData&>;
/// Callbacks of an event without arguments.
using NullCallbacks = CallbackList<>;

template <class T>
class EventTriggerListenerBase : public engine::Component {
public:
    /// The T on `go`, added when missing; nullptr when `go` is none or destroyed.
    static T* Get(const engine::Ref<engine::GameObject>& go) {
        engine::GameObject* o = go.Get();
        if (!o) return nullptr;
        if (T* existing = o->GetComponent<T>()) return existing;
        return o->AddComponent<T>();
    }
    /// Get on the component's object; nullptr when the component is none or destroyed.
    static T* Get(const engine::Ref<engine::Component>& component) {
        engine::Component* c = component.Get();
        return c ? Get(engine::Ref<engine::GameObject>(&c->gameObject())) : nullptr;
    }

protected:
    /// Calls both lists of an event, the two-argument one first.
    void Notify(const PointerCallbacks& withArgs, const NullCallbacks& withoutArgs, const engine::PointerEventData& e) {
        withArgs.Invoke(gameObject(), e);
        withoutArgs.Invoke();
    }
};

} // namespace KWGameUtil
