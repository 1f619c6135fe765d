#pragma once
// The engine's logger: one switch silences every sink. Game code logs through LogMessage/LogWarning/LogError;
// sinks are callbacks. The threaded callbacks run on the logging thread; the main-thread callbacks run for
// messages of the main thread at once and for other threads' messages at the next frame.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class LogKind { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogCallback = std::function<void(const std::string& message, const std::string& stackTrace, LogKind kind)>;

class Logger {
 public:
  Logger();

  void SetEnabled(bool on);
  bool Enabled() const;

  // Development runs also print to stderr.
  void SetStderrSink(bool on);

  void Write(LogKind kind, std::string_view message);

  // Returns an id usable with RemoveCallback.
  int AddThreadedCallback(LogCallback cb);
  int AddMainThreadCallback(LogCallback cb);
  void RemoveCallback(int id);

  // Delivers queued messages of other threads to the main-thread callbacks (called by the frame loop).
  void DrainMainThreadQueue();

 private:
  struct Entry {
    int id;
    LogCallback cb;
  };
  struct Pending {
    std::string message;
    LogKind kind;
  };
  mutable std::mutex mutex_;
  bool enabled_ = true;
  bool stderr_ = false;
  int nextId_ = 1;
  std::vector<Entry> threaded_;
  std::vector<Entry> mainThread_;
  std::vector<Pending> pending_;
  std::thread::id mainThread_id_;
};

// The logger of the current engine (a silent fallback when no engine is alive).
Logger& GetLogger();

void LogMessage(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogException(std::string_view message);

}  // namespace engine
