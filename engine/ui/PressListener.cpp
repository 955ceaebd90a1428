#include "engine/ui/PressListener.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

// No template fields: handlers are set in code.
FACEFALL_COMPONENT(PressListener) {}

PressListener& PressListener::Get(GameObject& object) {
    if (PressListener* l = object.GetComponent<PressListener>()) return *l;
    return *object.AddComponent<PressListener>();
}

} // namespace engine
