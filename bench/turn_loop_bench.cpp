// The turn loop's cost per frame on a full 9x9 board at rest: the level scene's frame (engine step with the
// turn loop and everything else on the scene) and the turn loop's own step. A gravity pass, and with it the
// at-rest scan over the board, runs every second frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameScenes.h"
#include "game/board/BoardAssets.h"
#include "game/board/BoardTemplates.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/audio/AudioPlayManager.h"

namespace {

engine::EngineOptions BenchOptions() {
  engine::EngineOptions o;
  ApplyGameIdentity(o);
  o.persistentDataPath = (std::filesystem::temp_directory_path() / "match3-bench-turn-loop").string();
  o.manualWallClock = true;
  o.randomSeed = 7;
  return o;
}

// Level 1 as a 9x9 board of random candies of four colours, every cell filled.
std::string FullLevel() {
  engine::Json doc;
  doc["Objective"]["imove"] = 20;
  doc["Objective"]["levelTpye"] = 4;
  doc["Objective"]["target"] = engine::Json::array({engine::Json{{"A", 30}}});
  doc["iDownCollectIndex"] = 0;
  doc["levelMasteryScore1"] = 1000;
  doc["levelMasteryScore2"] = 2000;
  doc["levelMasteryScore3"] = 3000;
  doc["gemSpawnChance"] = {{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}};
  doc["board"]["visibleSize"] = {{"width", 9}, {"height", 9}};
  auto layer = [](const std::string& cell) {
    return std::vector<std::vector<std::string>>(9, std::vector<std::string>(9, cell));
  };
  doc["board"]["floor"] = layer("N#0#0");
  doc["board"]["top"] = layer("N");
  doc["board"]["obj"] = layer("@#1#0");
  doc["board"]["down"] = layer("N");
  doc["board"]["chuansong"] = layer("N");
  doc["board"]["collect"] = layer("N");
  return doc.dump();
}

// The level scene with its level started and its start hold passed.
struct Level {
  engine::Engine eng{BenchOptions()};
  Level() {
    ApplicationManager::Init();
    AudioPlayManager::Init();
    RegisterBoardAssets(eng.assets());
    RegisterBoardTemplates(eng.assets());
    RegisterGameScenes(eng);
    eng.assets().RegisterText("Data/Level/lv1", FullLevel());
    // No preset refill list: the shipped one of level 1 is for its own board.
    eng.assets().RegisterText(
        "Data/CandyList/lv1",
        engine::Json{{"candy", std::vector<std::vector<std::string>>(9, std::vector<std::string>(9, "@"))}}.dump());
    CandyGameManage::OnLevelLoadError() = [](const std::string& e) { std::fprintf(stderr, "%s\n", e.c_str()); };
    eng.LoadSceneImmediate(ApplicationManager::GameScene);
    for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60.0);
  }
};

// Whether the level runs on a full board; otherwise the benchmark reports an error instead of a figure.
bool Running(benchmark::State& state) {
  CandyGameManage* loop = CandyGameManage::InstanceManage();
  int pieces = 0;
  if (loop)
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) pieces += loop->GetCandy(r, c) ? 1 : 0;
  if (loop && loop->isInitGame && pieces == 81 && engine::Current().clock().time() >= loop->delayTime) return true;
  state.SkipWithError(("the level is not running on a full board (" + std::to_string(pieces) + " pieces)").c_str());
  return false;
}

void BM_TurnLoopFrameAtRest(benchmark::State& state) {
  Level level;
  if (!Running(state)) return;
  for (auto _ : state) level.eng.Step(1.0 / 60.0);
}
BENCHMARK(BM_TurnLoopFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_TurnLoopStepAtRest(benchmark::State& state) {
  Level level;
  if (!Running(state)) return;
  CandyGameManage& loop = *CandyGameManage::InstanceManage();
  bool gravity = false;
  for (auto _ : state) {
    // Every second step makes a gravity pass and scans the board, as at 60 frames a second.
    if ((gravity = !gravity)) loop.delayFallTime = std::numeric_limits<double>::lowest();
    loop.UpdateStep();
  }
}
BENCHMARK(BM_TurnLoopStepAtRest)->Unit(benchmark::kNanosecond);

}  // namespace
