/*
 * Registers the invisible hit area with raycastTarget as its only template field.
 */
#include "engine/ui/HitAreaGraphic.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

FACEFALL_COMPONENT(HitAreaGraphic) {
    type.Field("raycastTarget", static_cast<bool HitAreaGraphic::*>(&Graphic::raycastTarget));
}

} // namespace engine
