#pragma once
// Reports pointers entering and leaving its element and counts the pointers inside (each
// finger is one pointer). An exit reports, as its third argument, whether a pointer is still
// inside once it has been counted: with two inside, the first exit says true, the second
// false. An exit without an enter leaves the count at 0. Disabling the component clears
// IsPointerStay but keeps the count, so exits after it is enabled again count down from it.
// Chosen where the library is silent: the mouse is one pointer, each finger another. Each
// pointer is counted once: the enter that follows a reactivation does not count it again, and
// enabling the component counts out the pointers that left while it was off (without an exit
// notification, which it never received).

#include "engine/ui/EventHandlers.h"
#include "framework/ui/EventTriggerListenerBase.h"

#include <vector>

namespace KWGameUtil {

class PointerEnterExitListener : public EventTriggerListenerBase<PointerEnterExitListener>,
                                 public engine::IPointerEnterHandler,
                                 public engine::IPointerExitHandler {
public:
    PointerCallbacks onEnter;
    CallbackList<engine::GameObject&, const engine::PointerEventData&, bool> onExit;
    NullCallbacks onEnterNull;
    NullCallbacks onExitNull;

    bool IsPointerStay() const { return mIsPointerStay; }
    int PointerCount() const { return mPointerCount; }

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool mIsPointerStay = false;
    int mPointerCount = 0;
    std::vector<int> inside_; // the ids counted in, mPointerCount of them
};

} // namespace KWGameUtil
