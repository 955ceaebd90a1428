#pragma once
// Reports clicks on its element (a press and release over it, see engine/ui/EventSystem.h):
// onClick, then onClickNull.
// Chosen where the library is silent: no template fields; callbacks are added in code.

#include "engine/ui/EventHandlers.h"
#include "framework/ui/EventTriggerListenerBase.h"

namespace KWGameUtil {

class ClickListener : public EventTriggerListenerBase<ClickListener>, public engine::IPointerClickHandler {
public:
    PointerCallbacks onClick;
    NullCallbacks onClickNull;

    void OnPointerClick(const engine::PointerEventData& e) override { Notify(onClick, onClickNull, e); }
};

} // namespace KWGameUtil
