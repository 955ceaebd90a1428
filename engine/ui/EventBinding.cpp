/*
 * Passes pointer events on to methods named in template data, by way of a MethodBinding.
 */
#include "engine/ui/EventBinding.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/MethodBinding.h"

namespace engine {

FACEFALL_COMPONENT(EventBinding) {
    type.Field("target", &EventBinding::target)
        .Field("component", &EventBinding::component)
        .Field("onPointerDown", &EventBinding::onPointerDown)
        .Field("onPointerUp", &EventBinding::onPointerUp)
        .Field("onBeginDrag", &EventBinding::onBeginDrag)
        .Field("onDrag", &EventBinding::onDrag)
        .Field("onEndDrag", &EventBinding::onEndDrag)
        .Field("onClick", &EventBinding::onClick);
}

void EventBinding::Forward(const std::string& method, const PointerEventData& e) {
    if (method.empty()) return;
    // Built anew for each event, so a change to the target, component or method name takes effect
    // with the next event.
    MethodBinding b{target ? target : Ref<GameObject>(&gameObject()), component, method};
    b.Invoke(&e, this);
}

} // namespace engine
