#pragma once
// Zooms its element in from nothing: scale 0 when it starts, then, after Delay seconds of
// game time (at least until the next frame), to scale 1 over AniTime seconds with an
// OutBounce. The scale is 0 already when the component is created, so an element made
// during a frame is not drawn whole in that frame, before it starts.
// Chosen where the library is silent: the zoom is a tween of the element's transform, so it
// stops, unfinished, when the element is destroyed.
//
// Template fields: "Delay" (seconds, default 0), "AniTime" (seconds, default 0.8).

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class ZoomInAni : public engine::Component {
public:
    /// Seconds of game time before the zoom.
    float Delay = 0;
    /// Seconds the zoom takes.
    float AniTime = 0.8f;

    void Awake() override;
    void Start() override;

private:
    engine::Routine ZoomAfterDelay();
};
