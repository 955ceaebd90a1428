#pragma once
// The "New best!" mark beside the result screen's best score: shown when the game just ended
// beat the best score saved when it began (GameViewController::bestAtGameStart), so also
// after a continue and a second game over of the same game; otherwise its object is hidden,
// as it is for a daily game, which never changes the best score (DailyResult.h tells its own).
// It reads the play state and changes nothing of the screen it sits on.

#include "engine/core/Component.h"

class NewBestMark : public engine::Component {
public:
    /// Localisation term of the mark's text.
    static constexpr const char* TERM = "NewBest";

    void Start() override;
};
