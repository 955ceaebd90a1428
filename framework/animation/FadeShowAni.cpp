/*
 * Awake makes the images transparent, Start launches one fade for each, and OnDestroy kills the
 * tweens by their target, since no handles are kept.
 */
#include "framework/animation/FadeShowAni.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

FACEFALL_COMPONENT(FadeShowAni) { type.Field("Alpha", &FadeShowAni::Alpha).Field("AniTime", &FadeShowAni::AniTime); }

std::vector<engine::Image*> FadeShowAni::Images() const {
    return gameObject().GetComponentsInChildren<engine::Image>();
}

void FadeShowAni::HideImages(const std::vector<engine::Image*>& images) const {
    for (engine::Image* image : images) image->color.a = 0;
}

void FadeShowAni::Awake() { HideImages(Images()); }

void FadeShowAni::Start() {
    const std::vector<engine::Image*> images = Images();
    // The list was gathered afresh, so images that joined the hierarchy after Awake are hidden too
    // before they fade.
    HideImages(images);
    for (engine::Image* image : images) engine::UiTweens::Fade(*image, Alpha, AniTime);
}

void FadeShowAni::OnDestroy() {
    for (engine::Image* image : Images()) engine::Tweens::Kill(image);
}
