#pragma once
// Reports drags that begin on its element (once the pointer has moved past the drag
// threshold), every drag movement, the drag's end, and drags dropped on it: each event's
// two-argument list, then its …Null list.
// Chosen where the library is silent: the event system's order holds, so a drop comes before
// the dragged element's end, and only for a release that is not a click.

#include "engine/ui/EventHandlers.h"
#include "framework/ui/EventTriggerListenerBase.h"

namespace KWGameUtil {

class DragListener : public EventTriggerListenerBase<DragListener>,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IDropHandler {
public:
    PointerCallbacks onBeginDrag;
    PointerCallbacks onDrag;
    PointerCallbacks onEndDrag;
    PointerCallbacks onDrop;
    NullCallbacks onBeginDragNull;
    NullCallbacks onDragNull;
    NullCallbacks onEndDragNull;
    NullCallbacks onDropNull;

    void OnBeginDrag(const engine::PointerEventData& e) override { Notify(onBeginDrag, onBeginDragNull, e); }
    void OnDrag(const engine::PointerEventData& e) override { Notify(onDrag, onDragNull, e); }
    void OnEndDrag(const engine::PointerEventData& e) override { Notify(onEndDrag, onEndDragNull, e); }
    void OnDrop(const engine::PointerEventData& e) override { Notify(onDrop, onDropNull, e); }
};

} // namespace KWGameUtil
