#pragma once
// Fades in every image of its element's hierarchy (the element's own included, inactive
// objects left out) from alpha 0 to Alpha over AniTime seconds, each keeping its colour,
// from the element's first frame. The images are transparent already when the component is
// created, so an element made during a frame is not drawn in that frame, before it starts.
// When the component is destroyed, every tween on an image of the hierarchy then is killed
// unfinished.
// Chosen where the library is silent: the fade eases by the tween library's default.
//
// Template fields: "Alpha" (default 0.7), "AniTime" (seconds, default 0.8).

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

#include <vector>

class FadeShowAni : public engine::Component {
public:
    /// Final alpha of the images.
    float Alpha = 0.7f;
    /// Seconds of game time the fade takes.
    float AniTime = 0.8f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<engine::Image*> Images() const;
    void HideImages(const std::vector<engine::Image*>& images) const;
};
