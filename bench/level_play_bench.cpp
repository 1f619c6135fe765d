// Headless play of whole levels by the bot, one thread: a fixed set of shipped levels and seeds, each
// played with the first move found until its result. Reports settled moves per second of frame time,
// frames per settled move, and the cost of a frame spent on a move (drag, swap, removal, falls and
// cascades until the board rests): mean and 99th percentile in microseconds. Frame time is the thread's CPU
// time, so the figures are per core and hold on a shared, busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/ImageCache.h"
#include "game/app/HeadlessPlay.h"

namespace {

constexpr int kLevels[] = {1, 2, 5, 10, 21, 30, 45};
constexpr uint32_t kSeeds[] = {1, 2, 3};
constexpr int kFrameCap = 60 * 60 * 10;  // ten minutes of game time a level at most

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Totals {
  double seconds = 0;  // frame time, all frames
  int64_t frames = 0;
  int64_t moves = 0;
  std::vector<double> movingFrameUs;
  int unfinished = 0;
};

// Plays one level to its result as the sweep's plays run (HeadlessLevelPlay), adding its figures.
void PlayLevel(int level, uint32_t seed, const std::shared_ptr<engine::ImageCache>& images, Totals& totals) {
  HeadlessPlaySetup setup;
  setup.level = level;
  setup.seed = seed;
  setup.policy = PlayPolicy::Hint;
  setup.frameCap = kFrameCap;
  setup.images = images;
  // Say why a run gave no figures.
  setup.print = [](const std::string& line) {
    if (line.starts_with("result hang") || line.starts_with("result error")) std::fprintf(stderr, "%s\n", line.c_str());
  };
  HeadlessLevelPlay play(setup);
  while (!play.Done()) {
    const double t0 = ThreadSeconds();
    play.engine().Step(1.0 / 60.0);
    const double us = (ThreadSeconds() - t0) * 1e6;
    play.bot().AfterFrame();
    totals.seconds += us / 1e6;
    ++totals.frames;
    if (play.bot().lastFrameMoving()) totals.movingFrameUs.push_back(us);
  }
  const HeadlessPlayOutcome out = play.Finish();
  if (out.result == PlayResult::Hang || out.result == PlayResult::Error) ++totals.unfinished;
  totals.moves += out.movesMade;
}

void BM_PlayLevels(benchmark::State& state) {
  Totals totals;
  const auto images = std::make_shared<engine::ImageCache>();
  for (auto _ : state) {
    Totals run;
    for (int level : kLevels)
      for (uint32_t seed : kSeeds) PlayLevel(level, seed, images, run);
    state.SetIterationTime(run.seconds);
    totals.seconds += run.seconds;
    totals.frames += run.frames;
    totals.moves += run.moves;
    totals.unfinished += run.unfinished;
    totals.movingFrameUs.insert(totals.movingFrameUs.end(), run.movingFrameUs.begin(), run.movingFrameUs.end());
  }
  if (totals.unfinished > 0) {
    state.SkipWithError((std::to_string(totals.unfinished) + " level runs hung or failed to load").c_str());
    return;
  }
  if (totals.moves == 0 || totals.movingFrameUs.empty()) {
    state.SkipWithError("no move was played");
    return;
  }
  std::vector<double>& us = totals.movingFrameUs;
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double u : us) sum += u;
  state.counters["settled_moves_per_s"] = static_cast<double>(totals.moves) / totals.seconds;
  state.counters["frames_per_move"] = static_cast<double>(totals.frames) / static_cast<double>(totals.moves);
  state.counters["move_frame_us_mean"] = sum / static_cast<double>(us.size());
  state.counters["move_frame_us_p99"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["moves"] = static_cast<double>(totals.moves);
}
BENCHMARK(BM_PlayLevels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
