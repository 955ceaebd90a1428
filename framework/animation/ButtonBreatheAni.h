#pragma once
// Slow pulsing: from its first frame the element's local scale swings between its value
// then and 0.1 more on every axis, 1.5 s each way, until the component is destroyed.
// Chosen where the library is silent: the swing eases by the tween library's default.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace QVGame {

class ButtonBreatheAni : public engine::Component {
public:
    static constexpr float BREATHE_SCALE_STEP = 0.1f;
    static constexpr float BREATHE_SECONDS = 1.5f;

    void Start() override;
    void OnDestroy() override;

private:
    engine::Tween _tweener;
};

} // namespace QVGame
