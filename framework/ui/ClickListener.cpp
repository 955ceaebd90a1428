#include "framework/ui/ClickListener.h"

#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {

// No template fields: callbacks are added in code.
FACEFALL_COMPONENT(ClickListener) {}

} // namespace KWGameUtil
