// Drawing one frame of a full 9x9 board (the level scene at rest: pieces, their shadows, the underframe with
// its mask, the border) on SDL's software renderer into a 432 x 768 memory surface, the window's default size.
// The figure is the front end's cost per frame without presenting; a window run adds the copy to the screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/window/SceneDraw.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameScenes.h"
#include "game/board/BoardAssets.h"
#include "game/board/BoardTemplates.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/audio/AudioPlayManager.h"

namespace {

constexpr int kWidth = 432, kHeight = 768;

engine::EngineOptions BenchOptions() {
  engine::EngineOptions o;
  ApplyGameIdentity(o);
  o.persistentDataPath = (std::filesystem::temp_directory_path() / "match3-bench-draw").string();
  o.manualWallClock = true;
  o.randomSeed = 7;
  return o;
}

// Level 1 as a 9x9 board of six colours, every cell filled.
std::string FullLevel() {
  engine::Json doc;
  doc["Objective"]["imove"] = 20;
  doc["Objective"]["levelTpye"] = 4;
  doc["Objective"]["target"] = engine::Json::array({engine::Json{{"A", 30}}});
  doc["iDownCollectIndex"] = 0;
  doc["levelMasteryScore1"] = 1000;
  doc["levelMasteryScore2"] = 2000;
  doc["levelMasteryScore3"] = 3000;
  doc["gemSpawnChance"] = {{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}, {"E", 10}, {"F", 10}};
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

void BM_DrawFullBoardFrame(benchmark::State& state) {
  engine::Engine eng{BenchOptions()};
  eng.app().screenWidth = kWidth;
  eng.app().screenHeight = kHeight;
  ApplicationManager::Init();
  AudioPlayManager::Init();
  RegisterBoardAssets(eng.assets());
  RegisterBoardTemplates(eng.assets());
  RegisterGameScenes(eng);
  eng.assets().RegisterText("Data/Level/lv1", FullLevel());
  eng.assets().RegisterText(
      "Data/CandyList/lv1",
      engine::Json{{"candy", std::vector<std::vector<std::string>>(9, std::vector<std::string>(9, "@"))}}.dump());
  CandyGameManage::OnLevelLoadError() = [](const std::string& e) { std::fprintf(stderr, "%s\n", e.c_str()); };
  eng.LoadSceneImmediate(ApplicationManager::GameScene);
  for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60.0);
  int pieces = 0;
  if (CandyGameManage* loop = CandyGameManage::InstanceManage())
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) pieces += loop->GetCandy(r, c) ? 1 : 0;
  if (pieces != 81) {
    state.SkipWithError(("the level is not running on a full board (" + std::to_string(pieces) + " pieces)").c_str());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    engine::SceneDraw draw(eng, renderer, MATCH3_FONT_PATH);
    draw.Draw();  // textures uploaded once, as in a running window
    for (auto _ : state) draw.Draw();
    state.counters["sprites"] = draw.stats().sprites;
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawFullBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
