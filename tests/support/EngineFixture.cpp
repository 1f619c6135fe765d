/*
 * Builds the engine for a test and rebuilds it on request. The temporary folder, the captured log
 * lines and their mutex belong to the fixture, so they outlive each engine, and a restarted one
 * finds the same files and adds to the same log.
 */
#include "tests/support/EngineFixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "game/app/GameIdentity.h"

namespace testsupport {

TempDir::TempDir() {
  static std::atomic<int> n{0};
  std::random_device rd;
  // The process id separates test processes running side by side, the counter separates folders
  // within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("match3-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all() reports failure instead of throwing, which in a destructor
  // would end the process.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() { Attach(); }

EngineFixture::~EngineFixture() { engine_.reset(); }

engine::EngineOptions EngineFixture::Options() const {
  engine::EngineOptions o;
  ApplyGameIdentity(o);
  o.persistentDataPath = (dir_.path() / "data").string();
  o.cachePath = (dir_.path() / "cache").string();
  o.randomSeed = 12345;
  o.manualWallClock = true;
  o.timeZoneOffsetSeconds = 0;
  return o;
}

void EngineFixture::Attach() {
  engine_ = std::make_unique<engine::Engine>(Options());
  // The callback may run on other threads, so it holds its own shares of the list and mutex and
  // not the fixture.
  auto logs = logs_;
  auto mutex = logMutex_;
  engine_->logger().AddThreadedCallback([logs, mutex](const std::string& m, const std::string&, engine::LogKind k) {
    std::lock_guard lock(*mutex);
    logs->push_back({k, m});
  });
}

void EngineFixture::Restart() {
  // The old engine must be gone first; otherwise Attach() would build the new one while the old
  // still used the folder.
  engine_.reset();
  Attach();
}

bool EngineFixture::Logged(std::string_view text) const { return CountLogged(text) > 0; }

int EngineFixture::CountLogged(std::string_view text) const {
  std::lock_guard lock(*logMutex_);
  int n = 0;
  for (auto& l : *logs_) n += l.message.find(text) != std::string::npos;
  return n;
}

}  // namespace testsupport
