#include "game/app/GameSetup.h"

std::string FirstSceneName() { return "MainScene"; }

void InstallGame(engine::Engine& eng) {
  eng.RegisterScene("MainScene", [](engine::Engine&) {});
}
