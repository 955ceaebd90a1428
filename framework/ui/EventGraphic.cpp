/*
 * Registers the graphic, casting the inherited member's pointer to EventGraphic's type for the
 * field.
 */
#include "framework/ui/EventGraphic.h"

#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {

FACEFALL_COMPONENT(EventGraphic) {
    type.Field("raycastTarget", static_cast<bool EventGraphic::*>(&engine::Graphic::raycastTarget));
}

} // namespace KWGameUtil
