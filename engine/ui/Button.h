#pragma once
// A clickable element: a click (press and release over it, see EventSystem) calls the
// onClick listeners in the order they were added, then the template's bindings. Not
// interactable (itself or through a canvas group): no click. While pressed, the element and
// its children draw tinted by pressedTint; not interactable, by disabledTint.

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/MethodBinding.h"

#include <functional>
#include <vector>

namespace engine {

/// A list of callbacks without arguments, called in the order they were added.
class ClickEvent {
public:
    using Id = int;
    Id AddListener(std::function<void()> fn);
    void RemoveListener(Id id);
    void RemoveAllListeners();
    void Invoke();
    int listenerCount() const { return int(listeners_.size()); }

private:
    std::vector<std::pair<Id, std::function<void()>>> listeners_;
    Id next_ = 1;
};

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool interactable = true;
    ClickEvent onClick;
    /// Calls set in templates, run after the onClick listeners.
    std::vector<MethodBinding> onClickBindings;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable itself and through its canvas groups.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && hovered_; }
    /// Tint the button applies to its subtree when drawn.
    Color CurrentTint() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

} // namespace engine
