/*
 * Runs one splash as a routine: wait, place, fade, then destroy the object from the fade's
 * completion callback.
 */
#include "game/playfield/MergeLiquid.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

FACEFALL_COMPONENT(MergeLiquid) {}

void MergeLiquid::PlayMergeLiquid(Vec3 localPos, Vec2 size, float delay) { StartRoutine(Play(localPos, size, delay)); }

Routine MergeLiquid::Play(Vec3 localPos, Vec2 size, float delay) {
    co_await WaitSeconds(delay); // 0 or less: next frame
    Transform& t = transform();
    t.SetLocalPosition(localPos);
    t.SetLocalRotation(float(Random::Range(0, 360)));
    t.SetSizeDelta(size * 1.2f);
    Image* image = gameObject().GetComponent<Image>();
    // With no Image there is no fade whose completion would remove the object, so it is destroyed
    // here.
    if (!image) {
        Destroy(&gameObject());
        co_return;
    }
    Ref<GameObject> self(&gameObject());
    // InQuint keeps the splash near full strength at first: halfway, at 0.4 s, about 3 per cent of
    // the fade is done.
    UiTweens::Fade(*image, 0, FADE_SECONDS).SetEase(Ease::InQuint).OnComplete([self] {
        if (self) Destroy(self.Get());
    });
}

void MergeLiquid::OnDestroy() { Tweens::Kill(&transform()); }
