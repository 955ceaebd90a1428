#pragma once
// What the event system passes to pointer handlers. Positions are framebuffer pixels,
// origin bottom-left.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

struct PointerEventData : EventArgs {
    int pointerId = 0;
    Vec2 position;
    /// Movement since the previous frame.
    Vec2 delta;
    Vec2 pressPosition;
    /// The object the pointer is over (the topmost raycast target).
    Ref<GameObject> pointerCurrentRaycast;
    /// The object that received the press (down handler, or click handler when none).
    Ref<GameObject> pointerPress;
    /// The object that receives drag events.
    Ref<GameObject> pointerDrag;
    /// The object the pointer last entered.
    Ref<GameObject> pointerEnter;
    bool dragging = false;
    bool eligibleForClick = false;
    /// Game time of the press.
    double pressTime = 0;
};

} // namespace engine
