#pragma once
// Forwards the pointer events of its element to named methods of a named component type on
// a target object, as set in a template:
//   {"type": "EventBinding", "fields": {"target": "", "component": "GameView",
//    "onPointerDown": "OnPointerDown", "onDrag": "OnPointerDrag", "onPointerUp": "OnPointerUp"}}
// Methods are those registered with ComponentRegistry (no argument, or a PointerEventData).
// An empty method name forwards nothing. A missing target means the binding's own object.

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

#include <string>

namespace engine {

class EventBinding : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IPointerClickHandler {
public:
    Ref<GameObject> target;
    std::string component;
    std::string onPointerDown, onPointerUp, onBeginDrag, onDrag, onEndDrag, onClick;

    void OnPointerDown(const PointerEventData& e) override { Forward(onPointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Forward(onPointerUp, e); }
    void OnBeginDrag(const PointerEventData& e) override { Forward(onBeginDrag, e); }
    void OnDrag(const PointerEventData& e) override { Forward(onDrag, e); }
    void OnEndDrag(const PointerEventData& e) override { Forward(onEndDrag, e); }
    void OnPointerClick(const PointerEventData& e) override { Forward(onClick, e); }

private:
    void Forward(const std::string& method, const PointerEventData& e);
};

} // namespace engine
