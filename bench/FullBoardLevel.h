#pragma once
// What the board benchmarks share: a bench engine's options and level 1 as a full 9x9 board, started in the
// level scene.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameScenes.h"
#include "game/board/BoardAssets.h"
#include "game/board/BoardTemplates.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/audio/AudioPlayManager.h"

namespace benchlevel {

using Layer = std::vector<std::vector<std::string>>;

inline engine::EngineOptions BenchOptions(const std::string& folder) {
  engine::EngineOptions o;
  ApplyGameIdentity(o);
  o.persistentDataPath = (std::filesystem::temp_directory_path() / folder).string();
  o.manualWallClock = true;
  o.randomSeed = 7;
  return o;
}

inline Layer Filled(const std::string& cell) { return Layer(9, std::vector<std::string>(9, cell)); }

// Level 1 on a 9x9 board with these pieces ("@#1#0": the game draws one of the spawn colours).
inline std::string FullLevel(const Layer& obj, const std::vector<std::string>& colours) {
  engine::Json doc;
  doc["Objective"]["imove"] = 20;
  doc["Objective"]["levelTpye"] = 4;
  doc["Objective"]["target"] = engine::Json::array({engine::Json{{"A", 30}}});
  doc["iDownCollectIndex"] = 0;
  doc["levelMasteryScore1"] = 1000;
  doc["levelMasteryScore2"] = 2000;
  doc["levelMasteryScore3"] = 3000;
  for (const std::string& c : colours) doc["gemSpawnChance"][c] = 10;
  doc["board"]["visibleSize"] = {{"width", 9}, {"height", 9}};
  doc["board"]["floor"] = Filled("N#0#0");
  doc["board"]["top"] = Filled("N");
  doc["board"]["obj"] = obj;
  doc["board"]["down"] = Filled("N");
  doc["board"]["chuansong"] = Filled("N");
  doc["board"]["collect"] = Filled("N");
  return doc.dump();
}

// Registers the board and the level (with no preset refill list: the shipped one of level 1 is for its own
// board), loads the level scene and steps `frames` frames.
inline void StartLevel(engine::Engine& eng, const std::string& level, int frames) {
  ApplicationManager::Init();
  AudioPlayManager::Init();
  RegisterBoardAssets(eng.assets());
  RegisterBoardTemplates(eng.assets());
  RegisterGameScenes(eng);
  eng.assets().RegisterText("Data/Level/lv1", level);
  eng.assets().RegisterText("Data/CandyList/lv1", engine::Json{{"candy", Filled("@")}}.dump());
  CandyGameManage::OnLevelLoadError() = [](const std::string& e) { std::fprintf(stderr, "%s\n", e.c_str()); };
  eng.LoadSceneImmediate(ApplicationManager::GameScene);
  for (int i = 0; i < frames; ++i) eng.Step(1.0 / 60.0);
}

}  // namespace benchlevel
