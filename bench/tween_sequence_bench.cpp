// Cost of one frame with 2,000 running tweens and 500 timed sequences that resume every frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"

namespace {

// Fills one engine with looping tweens and with coroutines that never finish, then times whole
// engine steps over that steady load. The coroutines belong to components that decline per-frame
// updates, leaving the resumes as the work under test.
struct Owner : engine::Component {
  bool WantsUpdate() const override { return false; }
};

// The counter is written on each resume, so it must outlive every step of the engine.
engine::Sequence Pulse(int* counter) {
  for (;;) {
    ++*counter;
    co_await engine::NextFrame{};
  }
}

void BM_FrameWithTweensAndSequences(benchmark::State& state) {
  engine::EngineOptions o;
  o.persistentDataPath = (std::filesystem::temp_directory_path() / "match3-bench").string();
  o.manualWallClock = true;
  engine::Engine eng(o);
  // Each piece carries four tweens, so 2000 makes 500 pieces; a remainder is dropped, 2002 also
  // giving 2000.
  const int tweens = static_cast<int>(state.range(0));
  const int sequences = static_cast<int>(state.range(1));
  int resumes = 0;
  // Four endless tweens a piece, as a board full of pulsing, moving pieces.
  for (int i = 0; i < tweens / 4; ++i) {
    engine::Transform& t = eng.CreateObject("piece").transform();
    engine::TweenLocalPosition(t, {1, 2, 0}, 0.7).SetLoops(-1, engine::LoopType::Yoyo);
    engine::TweenScale(t, 1.2f, 0.4).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine);
    engine::TweenLocalRotationZ(t, -30, 0.1).SetLoops(-1, engine::LoopType::Incremental);
    engine::TweenLocalPath(t, {{1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 0.9, engine::PathType::CatmullRom)
        .SetLoops(-1, engine::LoopType::Restart);
  }
  for (int i = 0; i < sequences; ++i) {
    auto& owner = eng.CreateObject("owner").AddComponent<Owner>();
    engine::StartSequence(owner, Pulse(&resumes));
  }
  // An untimed step keeps first-frame work out of the figure.
  eng.Step();
  for (auto _ : state) eng.Step();
  benchmark::DoNotOptimize(resumes);
  // Read after the timed loop, these counts show whether the load lasted to the end.
  state.counters["tweens"] = static_cast<double>(eng.System<engine::TweenRunner>().Count());
  state.counters["sequences"] = static_cast<double>(eng.System<engine::SequenceRunner>().RunningCount());
}
BENCHMARK(BM_FrameWithTweensAndSequences)->Args({2000, 500})->Unit(benchmark::kMicrosecond);

}  // namespace
