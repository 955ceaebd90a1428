#pragma once
// The scene the game starts with.

#include "app/Options.h"

namespace engine {
class Engine;
}

void BuildStartScene(engine::Engine& engine, const AppOptions& options);
