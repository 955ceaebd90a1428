#pragma once
// A particle effect that runs round the border of a UI element, lap after lap, clockwise on
// screen (one lap 0.8 s), and removes itself a few seconds after it is told to stop. The tool
// buttons show one while their tool is armed.
//
// The object itself should not be parented to a canvas: it moves in world coordinates, at
// depth 0. When it is destroyed its lap is killed without completing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <array>

namespace engine {
class Transform;
}

class ButtonParticleMove : public engine::Component {
public:
    /// Seconds per side of the lap.
    static constexpr float SIDE_SECONDS = 0.2f;
    /// Seconds between DestroySlef and the object's destruction (its particles die out).
    static constexpr float FADE_SECONDS = 3.f;

    /// The element whose border is followed.
    engine::Ref<engine::Transform> mTargetTrans;
    /// The looping lap.
    engine::Sequence seq;

    /// Starts the effect on the border of `target` (a UI element with a rectangle): from its
    /// top-left corner to the top-right, bottom-right, bottom-left and back, for ever.
    void InitPath(engine::Transform* target);
    /// Stops emitting; the object goes FADE_SECONDS later (the lap runs on meanwhile).
    void DestroySlef();

    /// World corners (x, y; z = 0) of `target`'s rectangle taken as centred on its local
    /// position, in lap order: top-left, top-right, bottom-right, bottom-left.
    static std::array<engine::Vec3, 4> LapCorners(const engine::Transform& target);

    void OnDestroy() override;
};
