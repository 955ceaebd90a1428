#pragma once
// Opens the pause screen (PauseView): from the top bar's pause button, from the pause key
// (P, the pad's Back) while nothing covers the game screen, and on its own when the game
// comes back from being unseen (a minimised window, a hidden page) unless the game is over:
// then it presses the pause key itself, so a recording of the run replays the pause.
// It also writes the statistics when the game goes unseen and when it quits. On the game
// screen's root.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

class PauseOpener : public engine::Component {
public:
    engine::Ref<engine::Button> mPauseButton;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};
