/*
 * Routes log messages to stderr and to registered callbacks, with one mutex guarding the switch,
 * the callback lists and the queue. Write calls the threaded callbacks on the logging thread,
 * while the main-thread callbacks get messages of other threads through a queue that
 * DrainMainThreadQueue empties. Callbacks run from copied lists after the mutex is released. The
 * main thread is whichever thread constructed the logger.
 */
#include "engine/Log.h"

#include <iostream>

#include "engine/Current.h"
#include "engine/Engine.h"

namespace engine {

Logger::Logger() : mainThread_id_(std::this_thread::get_id()) {}

void Logger::SetEnabled(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
}

bool Logger::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void Logger::SetStderrSink(bool on) {
  std::lock_guard lock(mutex_);
  stderr_ = on;
}

void Logger::Write(LogKind kind, std::string_view message) {
  std::vector<Entry> threaded, mainThread;
  bool toStderr = false;
  {
    std::lock_guard lock(mutex_);
    if (!enabled_) return;
    // The lists are copied so that callbacks run unlocked: the mutex is not recursive, so a
    // callback that logs or removes itself would otherwise lock it twice. A callback removed by
    // another thread meanwhile may still get this message.
    threaded = threaded_;
    toStderr = stderr_;
    if (std::this_thread::get_id() == mainThread_id_)
      mainThread = mainThread_;
    else if (!mainThread_.empty())
      pending_.push_back({std::string(message), kind});
  }
  const std::string msg(message);
  static const std::string kNoTrace;
  if (toStderr) {
    // The order must match the LogKind values, which index it: Warning is 2 and prints "warning".
    static constexpr const char* kNames[] = {"error", "assert", "warning", "log", "exception"};
    std::cerr << "[" << kNames[static_cast<int>(kind)] << "] " << msg << '\n';
  }
  for (auto& e : threaded) e.cb(msg, kNoTrace, kind);
  for (auto& e : mainThread) e.cb(msg, kNoTrace, kind);
}

int Logger::AddThreadedCallback(LogCallback cb) {
  std::lock_guard lock(mutex_);
  threaded_.push_back({nextId_, std::move(cb)});
  return nextId_++;
}

int Logger::AddMainThreadCallback(LogCallback cb) {
  std::lock_guard lock(mutex_);
  mainThread_.push_back({nextId_, std::move(cb)});
  return nextId_++;
}

void Logger::RemoveCallback(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(threaded_, [id](const Entry& e) { return e.id == id; });
  std::erase_if(mainThread_, [id](const Entry& e) { return e.id == id; });
}

void Logger::DrainMainThreadQueue() {
  std::vector<Pending> pending;
  std::vector<Entry> mainThread;
  {
    std::lock_guard lock(mutex_);
    pending.swap(pending_);
    // Queued messages go to the callbacks registered at this moment, not to those present when
    // they were logged.
    mainThread = mainThread_;
  }
  static const std::string kNoTrace;
  for (auto& p : pending)
    for (auto& e : mainThread) e.cb(p.message, kNoTrace, p.kind);
}

Logger& GetLogger() {
  if (HasCurrent()) return Current().logger();
  // Before any engine exists logging goes nowhere.
  thread_local Logger silent;
  // Each thread has its own fallback, switched off again on every call, so enabling it does not
  // last.
  silent.SetEnabled(false);
  return silent;
}

void LogMessage(std::string_view message) { GetLogger().Write(LogKind::Log, message); }
void LogWarning(std::string_view message) { GetLogger().Write(LogKind::Warning, message); }
void LogError(std::string_view message) { GetLogger().Write(LogKind::Error, message); }
void LogException(std::string_view message) { GetLogger().Write(LogKind::Exception, message); }

}  // namespace engine
