#pragma once
// The scene the game starts with.

#include "app/Options.h"

namespace engine {
class Engine;
}

/// Resources path of the start scene (the camera, the event system, the game manager).
inline constexpr const char* START_SCENE = "Scenes/Main";

/// Keeps the player's options given on the command line (--no-preview), says whether the run
/// keeps the game in progress (GameKeeper), hands the game the system's preferred languages
/// and the run's --language, then loads the start scene; false (and one log line) when
/// either fails.
bool BuildStartScene(engine::Engine& engine, const AppOptions& options);
