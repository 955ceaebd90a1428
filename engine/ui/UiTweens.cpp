/*
 * Each shortcut hands the tween library a getter, a setter and an end value, with the element's
 * address as the target. The lambdas hold the element by reference, so they may run only while it
 * lives.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::UiTweens {

Tween Fade(Graphic& g, float alpha, float seconds) {
    return Tweens::To<float>(
        &g, [&g] { return g.color.a; }, [&g](const float& a) { g.color.a = a; }, alpha, seconds);
}

Tween Colour(Graphic& g, Color colour, float seconds) {
    return Tweens::To<Color>(
        &g, [&g] { return g.color; }, [&g](const Color& c) { g.color = c; }, colour, seconds);
}

Tween Fade(CanvasGroup& group, float alpha, float seconds) {
    return Tweens::To<float>(
        &group, [&group] { return group.alpha; }, [&group](const float& a) { group.alpha = a; }, alpha, seconds);
}

} // namespace engine::UiTweens
