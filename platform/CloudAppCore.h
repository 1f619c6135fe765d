#pragma once
// Stand-in for the cloud app core: its dependency check and its event analytics. The check answers on a
// worker thread after a delay (as the real one does), with a status the test or the run chooses; events are
// names only and are recorded in sending order. One per engine, on every platform.
//
// A check's callback runs on the worker: it must touch only state it shares safely (atomics it co-owns).
// Answers still due when the engine goes away are never given.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Engine.h"

namespace platform {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther
};
std::string_view ToString(DependencyStatus s);

class CloudAppCore : public engine::EngineSystem {
 public:
  explicit CloudAppCore(engine::Engine& /*eng*/) {}
  ~CloudAppCore() override;
  CloudAppCore(const CloudAppCore&) = delete;
  CloudAppCore& operator=(const CloudAppCore&) = delete;
  static CloudAppCore& Get() { return engine::Current().System<CloudAppCore>(); }

  // "Check and fix dependencies": `done` gets the status on a worker thread once the delay has passed.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // Logs an analytics event by name (main thread).
  void LogEvent(std::string name) { events_.push_back(std::move(name)); }
  const std::vector<std::string>& Events() const { return events_; }

  // --- simulation ---
  void SetDependencyStatus(DependencyStatus s);
  void SetCheckDelay(std::chrono::milliseconds d);
  // Checks asked for so far.
  int CheckCount() const;

 private:
  mutable std::mutex mutex_;
  DependencyStatus status_ = DependencyStatus::Available;
  std::chrono::milliseconds delay_{300};
  int checks_ = 0;
  std::vector<std::jthread> workers_;
  std::vector<std::string> events_;
};

}  // namespace platform
