/*
 * Turns pointer events into clicks and a pressed look. Down and up keep one flag, enter and exit
 * another, and the button counts as pressed while both are set. A click runs the code listeners
 * first, then the template bindings.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

FACEFALL_COMPONENT(Button) {
    // Templates fill the binding list under the name onClick; the listener list of that name is
    // not registered.
    type.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClickBindings)
        .Field("pressedTint", &Button::pressedTint)
        .Field("disabledTint", &Button::disabledTint);
}

ClickEvent::Id ClickEvent::AddListener(std::function<void()> fn) {
    // Ids start at 1, so 0 marks a refused empty function.
    if (!fn) return 0;
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
}

void ClickEvent::RemoveListener(Id id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ClickEvent::RemoveAllListeners() { listeners_.clear(); }

void ClickEvent::Invoke() {
    // A copy: listeners may add or remove listeners (or destroy the button) while running.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) fn();
}

bool Button::IsInteractable() const { return interactable && EffectiveGroupState(transform()).interactable; }

Color Button::CurrentTint() const {
    if (!interactable) return disabledTint;
    if (isPressed()) return pressedTint;
    return Color::White();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    hovered_ = true;
}

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData& e) {
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    // A listener may destroy the button, after which its bindings must not be read.
    Ref<Button> self(this);
    onClick.Invoke();
    if (!self) return;
    for (const MethodBinding& b : std::vector<MethodBinding>(onClickBindings)) b.Invoke(&e, this);
}

void Button::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Button::OnPointerExit(const PointerEventData&) { hovered_ = false; }

// Execute skips disabled components, so a later up or exit would not arrive to clear these flags.
void Button::OnDisable() {
    pressed_ = false;
    hovered_ = false;
}

} // namespace engine
