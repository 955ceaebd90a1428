#pragma once
// The start-up component of the start scene. When it starts it initialises the services
// (analytics, Analytics.h; the design resolution; the player data; the play controller),
// starts the background music when the music switch is on, and shows the game screen; it hosts every delayed and
// repeated action of the play field for the whole run.

#include "framework/util/MonoSingleton.h"

class GameManager : public KWGameUtil::MonoSingleton<GameManager> {
public:
    static constexpr float DESIGN_WIDTH = 1080.f;
    static constexpr float DESIGN_HEIGHT = 1920.f;
    /// Hands itself to the play field as the host of its routines (playfield::Host).
    void Awake() override;
    void Start() override;
    /// The game in progress is kept (GameKeeper) as the application quits.
    void OnApplicationQuit() override;
};
