// The turn loop's cost per frame on a full 9x9 board at rest: the level scene's frame (engine step with the
// turn loop and everything else on the scene) and the turn loop's own step. A gravity pass, and with it the
// at-rest scan over the board, runs every second frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "bench/FullBoardLevel.h"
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

// The level scene with its level started and its start hold passed.
struct Level {
  engine::Engine eng{benchlevel::BenchOptions("match3-bench-turn-loop")};
  Level() { benchlevel::StartLevel(eng, benchlevel::FullLevel(benchlevel::Filled("@#1#0"), {"A", "B", "C", "D"}), 60); }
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
