// The game executable. Runs the engine headless: boots the first scene, runs frames, and prints each scene
// load on standard output (the game's own log is off in release runs).

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "game/app/GameSetup.h"

namespace {

struct Options {
  int frames = -1;
  double seconds = -1;
  std::string dataDir;
  std::optional<uint32_t> seed;
  bool development = false;
};

void Usage() {
  std::cout << "usage: match3 [--frames N | --seconds S] [--data DIR] [--seed N] [--dev]\n"
               "  --frames N    run N frames (at 60 frames a second) and quit\n"
               "  --seconds S   run S seconds of game time and quit (default: 10)\n"
               "  --data DIR    private data folder (default: $XDG_DATA_HOME/match3)\n"
               "  --seed N      seed of the random generator\n"
               "  --dev         development run: the game's log goes to standard error\n";
}

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--frames") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.frames = std::atoi(v);
    } else if (a == "--seconds") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.seconds = std::atof(v);
    } else if (a == "--data") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--seed") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else if (a == "--dev") {
      o.development = true;
    } else {
      return std::nullopt;
    }
  }
  if (o.frames < 0 && o.seconds < 0) o.seconds = 10;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  auto opts = Parse(argc, argv);
  if (!opts) {
    Usage();
    return 2;
  }
  engine::EngineOptions eo;
  eo.persistentDataPath = opts->dataDir;
  eo.randomSeed = opts->seed;
  engine::Engine eng(eo);
  eng.app().platform = engine::PlatformKind::Android;
  if (opts->development) {
    eng.app().appMode = engine::AppModeSetting::Developing;
    eng.logger().SetStderrSink(true);
  }
  eng.AddSceneLoadedListener([&eng](const std::string& name) {
    std::cout << "[" << eng.clock().unscaledTime() << "s] scene loaded: " << name << std::endl;
  });
  InstallGame(eng);
  eng.Boot(FirstSceneName());
  if (opts->frames >= 0)
    eng.Run(opts->frames);
  else
    eng.RunSeconds(opts->seconds);
  std::cout << "[" << eng.clock().unscaledTime() << "s] stopped after " << eng.clock().frameCount() << " frames"
            << std::endl;
  eng.Shutdown();
  return 0;
}
