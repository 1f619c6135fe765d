#pragma once
// Registers the game with an engine: load-time hooks, object templates and scenes.

#include <string>

#include "engine/Engine.h"

void InstallGame(engine::Engine& eng);
// The scene the app opens with.
std::string FirstSceneName();
