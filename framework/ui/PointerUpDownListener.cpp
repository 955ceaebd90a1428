/*
 * Pointer events set and clear a held flag, and the coroutine started by DoAutoUpgrade polls that
 * flag through the button's listener before each callback. Release and exit clear the flag and
 * stop the coroutine before their own callbacks run.
 */
#include "framework/ui/PointerUpDownListener.h"

#include "engine/core/ComponentRegistry.h"

#include <algorithm>

namespace KWGameUtil {

// No template fields: callbacks are added in code.
FACEFALL_COMPONENT(PointerUpDownListener) {}

void PointerUpDownListener::OnPointerDown(const engine::PointerEventData& e) {
    mIsLongClick = true;
    Notify(onDown, onDownNull, e);
}

void PointerUpDownListener::OnPointerUp(const engine::PointerEventData& e) {
    mIsLongClick = false;
    KillCoroutine();
    Notify(onUp, onUpNull, e);
}

void PointerUpDownListener::OnPointerEnter(const engine::PointerEventData& e) {
    mIsPointerStay = true;
    Notify(onEnter, onEnterNull, e);
}

void PointerUpDownListener::OnPointerExit(const engine::PointerEventData& e) {
    mIsPointerStay = false;
    mIsLongClick = false;
    KillCoroutine();
    Notify(onExit, onExitNull, e);
}

void PointerUpDownListener::OnDisable() {
    // A repeat still running stops with the object's deactivation, or at its next step.
    mIsPointerStay = false;
    mIsLongClick = false;
}

void PointerUpDownListener::DoAutoUpgrade(const engine::Ref<engine::Button>& btn, std::function<void(int)> callback,
                                          int maxCount) {
    // Returns before KillCoroutine, so an empty callback leaves a running repeat going.
    if (!callback) return;
    KillCoroutine();
    mCoroutine = StartRoutine(DoAutoUpgradeInternal(btn, std::move(callback), maxCount < 2 ? 1 : maxCount));
}

void PointerUpDownListener::KillCoroutine() {
    mCoroutine.Stop();
    mCoroutine = {};
}

// Parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first wait.
engine::Routine PointerUpDownListener::DoAutoUpgradeInternal(engine::Ref<engine::Button> btn,
                                                             std::function<void(int)> callback, int maxCount) {
    if (!btn || !callback) co_return;
    float autoUpgradeTime = AUTO_UPGRADE_FIRST_SECONDS;
    int count = 1;
    bool flag = true;
    co_await engine::WaitSeconds(AUTO_UPGRADE_FIRST_SECONDS);
    for (;;) {
        // Resolved again after every wait, since the button may have been destroyed while the
        // coroutine was suspended.
        engine::Button* b = btn.Get();
        if (!b || !b->gameObject().activeInHierarchy()) co_return;
        const PointerUpDownListener* holder = Get(engine::Ref<engine::GameObject>(&b->gameObject()));
        if (!holder || !holder->IsLongClick() || !b->IsInteractable()) co_return;
        if (autoUpgradeTime > 0) {
            autoUpgradeTime -= AUTO_UPGRADE_STEP_SECONDS;
        } else {
            // Never set back to true, so after the first rise the calls come once a frame and
            // autoUpgradeTime only spaces the rises. With maxCount 5, calls 6 to 8 pass 2 and call
            // 9 passes 3.
            flag = false;
            count = std::min(count + 1, maxCount);
            autoUpgradeTime += AUTO_UPGRADE_RISE_SECONDS;
        }
        callback(count);
        if (flag)
            co_await engine::WaitSeconds(autoUpgradeTime);
        else
            co_await engine::NextFrame();
    }
}

} // namespace KWGameUtil
