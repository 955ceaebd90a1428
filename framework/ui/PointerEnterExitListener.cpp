/*
 * Tracks the IDs of the pointers over the element in inside_ and derives the count from its size.
 * Count and stay flag are updated before the callbacks run, so a callback reads the new state.
 * OnEnable drops the IDs that left while the component was off.
 */
#include "framework/ui/PointerEnterExitListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace KWGameUtil {

// No template fields: callbacks are added in code.
FACEFALL_COMPONENT(PointerEnterExitListener) {}

void PointerEnterExitListener::OnPointerEnter(const engine::PointerEventData& e) {
    mIsPointerStay = true;
    if (std::find(inside_.begin(), inside_.end(), e.pointerId) == inside_.end()) {
        inside_.push_back(e.pointerId);
        mPointerCount = static_cast<int>(inside_.size());
    }
    // A repeated enter still notifies: if pointer 3 enters twice, the callbacks run twice but the
    // count stays 1.
    Notify(onEnter, onEnterNull, e);
}

void PointerEnterExitListener::OnPointerExit(const engine::PointerEventData& e) {
    // A pointer never counted in (its enter came while the component was off) takes nothing off.
    if (auto it = std::find(inside_.begin(), inside_.end(), e.pointerId); it != inside_.end()) inside_.erase(it);
    mPointerCount = static_cast<int>(inside_.size());
    if (mPointerCount == 0) mIsPointerStay = false;
    // Called directly, as Notify has no way to pass the third argument.
    onExit.Invoke(gameObject(), e, mIsPointerStay);
    onExitNull.Invoke();
}

void PointerEnterExitListener::OnEnable() {
    if (inside_.empty()) return;
    const engine::EventSystem& events = gameObject().scene().engine().GetModule<engine::UiModule>().events();
    // With 0 and 1 counted in and 1 gone meanwhile, only 0 is kept and the count becomes 1.
    std::erase_if(inside_, [&](int id) { return !events.IsPointerInside(id, gameObject()); });
    mPointerCount = static_cast<int>(inside_.size());
    if (mPointerCount == 0) mIsPointerStay = false;
}

void PointerEnterExitListener::OnDisable() { mIsPointerStay = false; }

} // namespace KWGameUtil
