#pragma once
// Shared by the fuzz targets: a headless engine on a private folder and an asset folder of its own, both
// temporary, for targets that go through the engine's services.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace fuzzsupport {

// Stops the run with a message libFuzzer reports as a crash (abort keeps the input).
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

class FuzzEngine {
 public:
  FuzzEngine() {
    root_ = std::filesystem::temp_directory_path() / ("match3-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "assets");
    engine::EngineOptions o;
    o.persistentDataPath = (root_ / "data").string();
    o.cachePath = (root_ / "cache").string();
    o.assetRoot = (root_ / "assets").string();
    o.randomSeed = 1;
    o.manualWallClock = true;
    engine_ = std::make_unique<engine::Engine>(o);
    engine_->logger().SetEnabled(false);
  }
  ~FuzzEngine() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  engine::Engine& eng() { return *engine_; }
  std::filesystem::path assets() const { return root_ / "assets"; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace fuzzsupport
