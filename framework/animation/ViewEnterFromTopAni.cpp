/*
 * Slides an element into its resting place: Awake records the local y and lifts the element, and
 * Start then launches the tween back to that y, directly or through a waiting routine.
 */
#include "framework/animation/ViewEnterFromTopAni.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace QVGame {

FACEFALL_COMPONENT_NAMED(ViewEnterFromTopAni, "ViewEnterFromTopAni") {
    type.Field("Delay", &ViewEnterFromTopAni::Delay);
}

void ViewEnterFromTopAni::Awake() {
    engine::Transform& t = transform();
    engine::Vec3 p = t.localPosition();
    mFormerPosition = p.y;
    // The screen is halved in whole numbers: height 1001 and an element 200 high give 500 + 100 =
    // 600.
    p.y += float(engine::Screen::Height() / 2) + 0.5f * t.rect().height;
    t.SetLocalPosition(p);
}

void ViewEnterFromTopAni::Start() {
    if (Delay <= 0)
        Drop();
    else
        StartRoutine(DropAfterDelay());
}

void ViewEnterFromTopAni::Drop() {
    engine::Tweens::LocalMoveY(transform(), mFormerPosition, DROP_SECONDS)
        .SetEase(engine::Ease::OutBack)
        .SetSnapping(false);
}

engine::Routine ViewEnterFromTopAni::DropAfterDelay() {
    co_await engine::WaitSeconds(Delay);
    Drop();
}

} // namespace QVGame
