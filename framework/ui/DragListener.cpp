#include "framework/ui/DragListener.h"

#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {

// No template fields: callbacks are added in code.
FACEFALL_COMPONENT(DragListener) {}

} // namespace KWGameUtil
