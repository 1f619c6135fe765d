/*
 * Simulates a dependency check that answers late and off the calling thread. Each request starts
 * its own worker with a copy of the chosen status and delay, and the destructor stops and joins
 * the workers. The mutex guards the settings, the counter and the worker list.
 */
#include "platform/CloudAppCore.h"

namespace platform {

std::string_view ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators.
  return "UnavailableOther";
}

CloudAppCore::~CloudAppCore() {
  // Each worker sees its stop request and returns without answering; jthread joins.
  std::vector<std::jthread> workers;
  {
    // Only the swap needs the lock; the joins happen when the local vector is destroyed, after the
    // lock is released.
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) w.request_stop();
}

void CloudAppCore::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  std::lock_guard lock(mutex_);
  ++checks_;
  // Copied now, so a later SetDependencyStatus or SetCheckDelay changes only later checks.
  const DependencyStatus status = status_;
  const auto delay = delay_;
  workers_.emplace_back([status, delay, done = std::move(done)](std::stop_token stop) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lk(m);
    // The predicate is always false, so spurious wake-ups are ignored and only the delay or a stop
    // request ends the wait.
    cv.wait_for(lk, stop, delay, [] { return false; });
    if (stop.stop_requested()) return;
    if (done) done(status);
  });
}

void CloudAppCore::SetDependencyStatus(DependencyStatus s) {
  std::lock_guard lock(mutex_);
  status_ = s;
}

void CloudAppCore::SetCheckDelay(std::chrono::milliseconds d) {
  std::lock_guard lock(mutex_);
  delay_ = d;
}

int CloudAppCore::CheckCount() const {
  std::lock_guard lock(mutex_);
  return checks_;
}

}  // namespace platform
