#pragma once
// An invisible graphic: it builds and draws nothing but still covers its rectangle for
// pointer hit testing, so an element without a visible graphic receives pointer events
// (put a listener beside it).
// Chosen where the library is silent: it is the engine's hit-area graphic under the
// library's name; its template field "raycastTarget" turns the hit testing off.

#include "engine/ui/HitAreaGraphic.h"

namespace KWGameUtil {

class EventGraphic : public engine::HitAreaGraphic {};

} // namespace KWGameUtil
