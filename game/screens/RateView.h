#pragma once
// The rate screen: a close button and a rate button that does nothing. Listed among the
// screens; nothing in the game opens it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
} // namespace engine

class RateView : public engine::Component {
public:
    engine::Ref<engine::Button> mCloseButton;
    /// Does nothing.
    engine::Ref<engine::Button> mRateButton;

    void Start() override;

private:
    void InitButtons();
};
