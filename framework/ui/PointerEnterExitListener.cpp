/*
 * Updates the pointer count and the inside flag before running callbacks, so a callback that reads
 * either sees the new state.
 */
#include "framework/ui/PointerEnterExitListener.h"

#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {

// No template fields: callbacks are added in code.
FACEFALL_COMPONENT(PointerEnterExitListener) {}

void PointerEnterExitListener::OnPointerEnter(const engine::PointerEventData& e) {
    mIsPointerStay = true;
    ++mPointerCount;
    Notify(onEnter, onEnterNull, e);
}

void PointerEnterExitListener::OnPointerExit(const engine::PointerEventData& e) {
    // An unmatched exit takes the count from 0 to -1; resetting it lets the next enter count as 1.
    if (--mPointerCount <= 0) {
        mIsPointerStay = false;
        mPointerCount = 0;
    }
    onExit.Invoke(gameObject(), e, mIsPointerStay);
    onExitNull.Invoke();
}

void PointerEnterExitListener::OnDisable() { mIsPointerStay = false; }

} // namespace KWGameUtil
