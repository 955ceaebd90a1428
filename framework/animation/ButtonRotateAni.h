#pragma once
// A periodic wiggle: after a first second at rest the element turns to 10° in 0.5 s (the
// shortest way), springs back to 0° over 1 s (OutElastic) and rests 1 s; the 2.5 s loop
// repeats until the component is destroyed. The angle tweened is the element's rotation in
// the scene (its local one on an unrotated canvas).
// Chosen where the library is silent: the turn to 10° eases by the tween library's default.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class ButtonRotateAni : public engine::Component {
public:
    static constexpr float START_DELAY_SECONDS = 1;
    static constexpr float TURN_DEGREES = 10;
    static constexpr float TURN_SECONDS = 0.5f;
    static constexpr float SPRING_BACK_SECONDS = 1;
    static constexpr float REST_SECONDS = 1;

    void Start() override;
    void OnDestroy() override;

private:
    engine::Sequence _sequence;
};
