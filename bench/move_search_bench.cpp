// The move search (CandyGameManage::ChekRemoveCandy) on a full 9x9 board at rest: a board filled by the game
// from four colours (the usual case), a board of three colours with no move (every pattern fails, then the
// movable pieces are counted), and a board of one colour (every pattern records a move).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/FullBoardLevel.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameScenes.h"
#include "game/board/BoardAssets.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Candy.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/audio/AudioPlayManager.h"

namespace {

using benchlevel::Filled;
using benchlevel::Layer;

// The level scene with its level started and its start hold passed.
struct Level {
  engine::Engine eng{benchlevel::BenchOptions("match3-bench-move-search")};
  explicit Level(const Layer& obj) {
    benchlevel::StartLevel(eng, benchlevel::FullLevel(obj, {"A", "B", "C", "D"}), 30);
  }
};

CandyGameManage* Running(benchmark::State& state) {
  CandyGameManage* loop = CandyGameManage::InstanceManage();
  int pieces = 0;
  if (loop)
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) pieces += loop->GetCandy(r, c) ? 1 : 0;
  if (loop && loop->isInitGame && pieces == 81) return loop;
  state.SkipWithError(("the level is not running on a full board (" + std::to_string(pieces) + " pieces)").c_str());
  return nullptr;
}

// With relabel, every piece takes that key once the level runs (the turn loop would remove ready matches on
// its next frame; the search does not step the engine).
void Search(benchmark::State& state, const Layer& obj, const char* relabel = nullptr) {
  Level level(obj);
  CandyGameManage* loop = Running(state);
  if (!loop) return;
  if (relabel)
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) loop->GetCandy(r, c)->ChangeTo(relabel);
  // The dead board would log a line on each search; the log is off in release runs.
  level.eng.logger().SetEnabled(false);
  bool alive = false;
  for (auto _ : state) benchmark::DoNotOptimize(alive = loop->ChekRemoveCandy());
  state.counters["moves"] = static_cast<double>(loop->canRemoveCandy.size());
  state.counters["alive"] = alive ? 1 : 0;
}

void BM_ChekRemoveCandy_FourColours(benchmark::State& state) { Search(state, Filled("@#1#0")); }
BENCHMARK(BM_ChekRemoveCandy_FourColours)->Unit(benchmark::kMicrosecond);

void BM_ChekRemoveCandy_NoMove(benchmark::State& state) {
  // Three colours along the diagonals: no two of a colour within two cells in a row or a column.
  Layer obj = Filled("");
  const char* colours[] = {"A#1#0", "B#1#0", "C#1#0"};
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) obj[static_cast<size_t>(r)][static_cast<size_t>(c)] = colours[(r + c) % 3];
  Search(state, obj);
}
BENCHMARK(BM_ChekRemoveCandy_NoMove)->Unit(benchmark::kMicrosecond);

void BM_ChekRemoveCandy_OneColour(benchmark::State& state) { Search(state, Filled("@#1#0"), "A"); }
BENCHMARK(BM_ChekRemoveCandy_OneColour)->Unit(benchmark::kMicrosecond);

}  // namespace
