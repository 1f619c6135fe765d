// Drawing one frame of a full 9x9 board (the level scene at rest: pieces, their shadows, the underframe with
// its mask, the border) on SDL's software renderer into a 432 x 768 memory surface, the window's default size.
// The figure is the front end's cost per frame without presenting; a window run adds the copy to the screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/FullBoardLevel.h"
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

void BM_DrawFullBoardFrame(benchmark::State& state) {
  engine::Engine eng{benchlevel::BenchOptions("match3-bench-draw")};
  eng.app().screenWidth = kWidth;
  eng.app().screenHeight = kHeight;
  benchlevel::StartLevel(eng, benchlevel::FullLevel(benchlevel::Filled("@#1#0"), {"A", "B", "C", "D", "E", "F"}), 60);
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
