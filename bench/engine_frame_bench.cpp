// Engine costs that must grow linearly: one frame with many components (idle ones, which have no per-frame
// call, and active ones), destroying objects that own sequences, and a scene change over such objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Sequence.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace {

engine::EngineOptions BenchOptions() {
  engine::EngineOptions o;
  o.persistentDataPath = (std::filesystem::temp_directory_path() / "match3-bench").string();
  o.manualWallClock = true;
  return o;
}

struct Idle : engine::Component {
  int enabled = 0;
  void OnEnable() override { ++enabled; }
};

struct Busy : engine::Component {
  int n = 0;
  void OnUpdate() override { benchmark::DoNotOptimize(++n); }
};

// A piece of a board: a long wait and a pulse, as a pooled piece's idle animation.
struct Piece : engine::Component {
  bool WantsUpdate() const override { return false; }
};

engine::Sequence Wait() { co_await engine::WaitForSeconds{1000}; }

void Frame(benchmark::State& state, bool active) {
  engine::Engine eng(BenchOptions());
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject& o = eng.CreateObject("obj");
    if (active)
      o.AddComponent<Busy>();
    else
      o.AddComponent<Idle>();
  }
  eng.Step();
  eng.Step();
  for (auto _ : state) eng.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameIdle(benchmark::State& state) { Frame(state, false); }
void BM_FrameActive(benchmark::State& state) { Frame(state, true); }
BENCHMARK(BM_FrameIdle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameActive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A UI of N windows, each a canvas four levels below the scaled root canvas, with a few images on the way:
// the canvases are placed twice a frame.
void BM_FrameWithCanvases(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  engine::GameObject& root = eng.CreateObject("UIRoot");
  engine::RectOf(root);
  root.AddComponent<engine::Canvas>();
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  for (int w = 0; w < state.range(0); ++w) {
    engine::Transform* parent = &root.transform();
    for (int level = 0; level < 4; ++level) {
      engine::GameObject& o = eng.CreateObject("level", parent);
      engine::RectOf(o);
      o.AddComponent<engine::Image>();
      parent = &o.transform();
    }
    eng.CreateObject("window", parent).AddComponent<engine::Canvas>().overrideSorting = true;
  }
  eng.Step();
  for (auto _ : state) eng.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithCanvases)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// N children of one root, each owning two sequences; the whole tree is destroyed in one frame.
void BM_DestroyOwningSequences(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject& root = eng.CreateObject("board");
    for (int i = 0; i < n; ++i) {
      auto& piece = eng.CreateObject("piece", &root.transform()).AddComponent<Piece>();
      engine::StartSequence(piece, Wait());
      engine::StartSequence(piece, Wait());
    }
    eng.Step();
    state.ResumeTiming();
    eng.Destroy(root);
    eng.Step();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DestroyOwningSequences)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N root objects, each owning two sequences, left behind by a scene change.
void BM_SceneChangeOwningSequences(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  const int n = static_cast<int>(state.range(0));
  eng.RegisterScene("Full", [n](engine::Engine& e) {
    for (int i = 0; i < n; ++i) {
      auto& piece = e.CreateObject("piece").AddComponent<Piece>();
      engine::StartSequence(piece, Wait());
      engine::StartSequence(piece, Wait());
    }
  });
  eng.RegisterScene("Empty", [](engine::Engine&) {});
  for (auto _ : state) {
    state.PauseTiming();
    eng.LoadSceneImmediate("Full");
    eng.Step();
    state.ResumeTiming();
    eng.LoadScene("Empty");
    eng.Step();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneChangeOwningSequences)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The mixer's memory over many plays: the counter is the number of records it keeps.
void BM_MixerPlays(benchmark::State& state) {
  engine::Engine eng(BenchOptions());
  auto& source = eng.CreateObject("music").AddComponent<engine::AudioSource>();
  source.clip = std::make_shared<engine::AudioClip>();
  source.clip->path = "Audio/bench";
  source.clip->length = 1;
  auto& mixer = eng.System<engine::AudioMixer>();
  for (auto _ : state)
    for (int i = 0; i < state.range(0); ++i) source.Play();
  state.counters["kept"] = static_cast<double>(mixer.records().size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MixerPlays)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
