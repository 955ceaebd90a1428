#pragma once
// The splash left where pieces merge or are removed: placed, turned and sized after the
// piece, it fades out over 0.8 s and destroys itself.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class MergeLiquid : public engine::Component {
public:
    static constexpr float FADE_SECONDS = 0.8f;
    /// Plays at a local position of the container, sized 1.2 × `size`, after `delay` game
    /// seconds (with 0 it still waits until the next frame).
    void PlayMergeLiquid(engine::Vec3 localPos, engine::Vec2 size, float delay);
    void OnDestroy() override;

private:
    engine::Routine Play(engine::Vec3 localPos, engine::Vec2 size, float delay);
};
