#pragma once
// A headless engine for tests: temporary private folder, the source tree's assets, a manual wall clock
// (2026-01-01 12:00:00 UTC, time zone UTC, moving with frames), a seeded random generator, and every log
// line captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace testsupport {

struct LogLine {
  engine::LogKind kind;
  std::string message;
};

// A fresh temporary folder, removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  engine::Engine& eng() { return *engine_; }
  // Rebuilds the engine on the same private folder (a restart of the app).
  void Restart();
  void Frames(int n = 1) { engine_->Run(n); }
  void Seconds(double s) { engine_->RunSeconds(s); }

  // Captured log lines, and whether one contains `text`.
  const std::vector<LogLine>& logs() const { return *logs_; }
  bool Logged(std::string_view text) const;
  int CountLogged(std::string_view text) const;
  void ClearLogs() { logs_->clear(); }

  engine::EngineOptions Options() const;
  const std::filesystem::path& dataDir() const { return dir_.path(); }

 private:
  void Attach();
  TempDir dir_;
  std::shared_ptr<std::vector<LogLine>> logs_ = std::make_shared<std::vector<LogLine>>();
  std::shared_ptr<std::mutex> logMutex_ = std::make_shared<std::mutex>();
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
