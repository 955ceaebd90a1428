#pragma once
// Reports press, release, enter and exit on its element, and repeats a callback while a
// button is held down (DoAutoUpgrade), for "+" buttons that count up faster the longer
// they are held.
//
// The repeat calls callback(step) first after 0.2 s, 0.15 s, 0.1 s and 0.05 s of game time
// (0.2, 0.35, 0.45, 0.5 s after the start), then once a frame; from the sixth call on the
// step rises by one every third call until it reaches maxCount (1 when maxCount < 2). It
// keeps going while the button's object is active, its PointerUpDownListener holds it
// (IsLongClick) and it is interactable (itself and through its canvas groups); a release,
// the pointer leaving, or disabling this listener ends it. The timeline is computed in
// single precision: 0.2 minus 0.05 four times leaves 7.450581e-9, so the fifth call still
// comes a frame before the first step increase.
// Chosen where the library is silent: a button destroyed meanwhile ends the repeat.
//
//   auto* l = PointerUpDownListener::Get(plusButton);
//   l->onDown.Add([l, b = Ref<Button>(plusButton)](GameObject&, const PointerEventData&) {
//       l->DoAutoUpgrade(b, [](int step) { AddCoins(step); }, 5);
//   });

#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "framework/ui/EventTriggerListenerBase.h"

#include <functional>

namespace KWGameUtil {

class PointerUpDownListener : public EventTriggerListenerBase<PointerUpDownListener>,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerEnterHandler,
                              public engine::IPointerExitHandler {
public:
    /// First interval of the repeat, and its shortening per call, in seconds of game time.
    static constexpr float AUTO_UPGRADE_FIRST_SECONDS = 0.2f;
    static constexpr float AUTO_UPGRADE_STEP_SECONDS = 0.05f;
    /// Added back each time the step value rises (seconds; it only paces the rises).
    static constexpr float AUTO_UPGRADE_RISE_SECONDS = 0.1f;

    PointerCallbacks onDown;
    PointerCallbacks onUp;
    PointerCallbacks onEnter;
    PointerCallbacks onExit;
    NullCallbacks onDownNull;
    NullCallbacks onUpNull;
    NullCallbacks onEnterNull;
    NullCallbacks onExitNull;

    /// A pointer is over the element.
    bool IsPointerStay() const { return mIsPointerStay; }
    /// The element is held down (set before the onDown callbacks run).
    bool IsLongClick() const { return mIsLongClick; }

    /// Starts the repeat on this listener for `btn`, replacing a running one; nothing when
    /// `callback` is empty. The hold check reads the listener of btn's object (added there
    /// when missing), so call it on that listener.
    void DoAutoUpgrade(const engine::Ref<engine::Button>& btn, std::function<void(int)> callback, int maxCount);

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnDisable() override;

private:
    void KillCoroutine();
    static engine::Routine DoAutoUpgradeInternal(engine::Ref<engine::Button> btn, std::function<void(int)> callback,
                                                 int maxCount);

    bool mIsPointerStay = false;
    bool mIsLongClick = false;
    engine::RoutineHandle mCoroutine;
};

} // namespace KWGameUtil
