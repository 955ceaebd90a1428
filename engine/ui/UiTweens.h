#pragma once
// Tween shortcuts for UI elements: the alpha or colour of a graphic (image, text label) and
// the alpha of a canvas group. Each tween has its element as target, so Tweens::Kill(&element)
// stops it, and it stops by itself once the element is destroyed.

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class CanvasGroup;

namespace UiTweens {
/// The graphic's alpha to `alpha` over `seconds`, keeping its red, green and blue.
Tween Fade(Graphic& graphic, float alpha, float seconds);
/// The graphic's whole colour.
Tween Colour(Graphic& graphic, Color colour, float seconds);
/// The group's alpha (which multiplies its subtree's).
Tween Fade(CanvasGroup& group, float alpha, float seconds);
} // namespace UiTweens

} // namespace engine
