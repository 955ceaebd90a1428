#pragma once
// Drops its element in from above the screen: when created it moves the element up by half
// the screen height in pixels (rounded down) plus half its own height, so it is never drawn
// at its place first; when it starts, after Delay seconds of game time, its local y goes
// back over 0.3 s with an OutBack overshoot.
// Chosen where the library is silent: the drop is a tween of the element's transform, so
// it stops, unfinished, when the element is destroyed.
//
// Template fields: "Delay" (seconds, default 0).

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace QVGame {

class ViewEnterFromTopAni : public engine::Component {
public:
    static constexpr float DROP_SECONDS = 0.3f;

    /// Seconds of game time before the drop; 0 or less drops at once.
    float Delay = 0;

    void Awake() override;
    void Start() override;

private:
    void Drop();
    engine::Routine DropAfterDelay();

    /// The element's local y before it was moved up.
    float mFormerPosition = 0;
};

} // namespace QVGame
