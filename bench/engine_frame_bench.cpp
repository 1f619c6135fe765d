// Cost of one engine frame with many live components.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.h"

namespace {

struct Busy : engine::Component {
  int n = 0;
  void OnUpdate() override { benchmark::DoNotOptimize(++n); }
};

void BM_FrameWithComponents(benchmark::State& state) {
  engine::EngineOptions o;
  o.persistentDataPath = (std::filesystem::temp_directory_path() / "match3-bench").string();
  o.manualWallClock = true;
  engine::Engine eng(o);
  for (int i = 0; i < state.range(0); ++i) eng.CreateObject("obj").AddComponent<Busy>();
  eng.Step();
  for (auto _ : state) eng.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
