#pragma once
// The "+N" a merge leaves at its point: the points in the colour of the merged pieces' level,
// ringed dark so they read over any face. It appears, rises and slows, fades as it ends, and
// destroys itself; it only moves and fades, so its text is rasterised once.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ScorePopup : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/View/GameView/ScorePopup";

    /// Shows "+points" in the colour of `level` and starts the rise. Called once, right after
    /// the copy is placed.
    void Play(int points, int level);
    void OnDestroy() override;

    /// The colour of a level's face as the score feedback shows it (a bright tone of the
    /// face's main colour; white for a level out of range).
    static engine::Color LevelColour(int level);
};
