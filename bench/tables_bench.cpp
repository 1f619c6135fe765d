// Configuration tables: the first load of the largest table (599 rows) and a cell lookup afterwards.
// Targets: a first load under 1 ms, a lookup under 100 ns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/gamedata/tables/DataPlotTalk.h"

namespace {

engine::EngineOptions BenchOptions() {
  engine::EngineOptions o;
  o.persistentDataPath = (std::filesystem::temp_directory_path() / "match3-bench").string();
  o.manualWallClock = true;
  return o;
}

// The shipped asset read and parsed by the first use of Instance (each iteration on a fresh engine).
void BM_PlotTalkFirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = std::make_unique<engine::Engine>(BenchOptions());
    state.ResumeTiming();
    benchmark::DoNotOptimize(&DataPlotTalk::Instance());
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlotTalkFirstLoad)->Unit(benchmark::kMicrosecond);

// Parsing alone, on a text whose cells are as long as authored dialogue lines.
void BM_PlotTalkParseAuthoredSize(benchmark::State& state) {
  std::string text = "TalkID,Left,Right,CN,EN\nheader\n";
  for (int k = 1; k <= 599; ++k)
    text += "A" + std::to_string(k) + ",Story/Role_" + std::to_string(k % 9) + ",Story/Role_" + std::to_string(k % 7) +
            ",这是第" + std::to_string(k) + "句对白|____在等你。,Line " + std::to_string(k) +
            " of the story: @ waits for ____ by the river.\n";
  for (auto _ : state) benchmark::DoNotOptimize(DataPlotTalk::ParseRows(text, "bench"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlotTalkParseAuthoredSize)->Unit(benchmark::kMicrosecond);

void BM_CellLookup(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  const DataPlotTalk& table = DataPlotTalk::Instance();
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.GetContentByKeyAndType(static_cast<PlotTalkKey>(k), PlotTalkType::EN));
    k = (k + 97) % 599;
  }
}
BENCHMARK(BM_CellLookup);

void BM_CellLookupThroughInstance(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  DataPlotTalk::Instance();
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DataPlotTalk::Instance().GetContentByKeyAndType(static_cast<PlotTalkKey>(k), PlotTalkType::EN));
    k = (k + 97) % 599;
  }
}
BENCHMARK(BM_CellLookupThroughInstance);

// A text key ("A" + number), as the map readers build them.
void BM_CellLookupByTextKey(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  const DataPlotTalk& table = DataPlotTalk::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(table.GetContentByKeyAndType("A421", PlotTalkType::EN));
}
BENCHMARK(BM_CellLookupByTextKey);

}  // namespace
