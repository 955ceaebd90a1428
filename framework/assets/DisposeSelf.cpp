/*
 * Registers the component, whose methods are all inline in its class.
 */
#include "framework/assets/DisposeSelf.h"

#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {

FACEFALL_COMPONENT(DisposeSelf) {}

} // namespace KWGameUtil
