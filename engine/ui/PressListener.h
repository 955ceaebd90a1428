#pragma once
// Reports press and release of its element to one handler each, with the element's object
// as argument. Assigning a handler replaces the one before; an empty handler reports
// nothing. The release goes to the pressed element wherever the pointer is (EventSystem.h).
// Chosen where the game is silent: this is the UI package's press listener that the button
// animations take over; it has no template fields.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

#include <functional>

namespace engine {

class PressListener : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::function<void(GameObject&)> onDown;
    std::function<void(GameObject&)> onUp;

    /// The listener on `object`, added when there is none.
    static PressListener& Get(GameObject& object);

    void OnPointerDown(const PointerEventData&) override {
        if (onDown) onDown(gameObject());
    }
    void OnPointerUp(const PointerEventData&) override {
        if (onUp) onUp(gameObject());
    }
};

} // namespace engine
