#pragma once
// The log front end: switches the engine's logger on or off and, when on, copies every log entry into a text
// file in the folder "Log" of the private storage. Logging is on only in development runs: in a release run
// Log::Init(true) keeps it off.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {
class Clock;
class Storage;
}  // namespace engine

// One log entry.
struct LogInfo {
  std::string m_logContent;
  std::string m_logTrack;  // the stack trace the engine supplies
  engine::LogKind m_logType = engine::LogKind::Log;
};

// The log file writer. Entries may come from any thread; each is written whole, one at a time.
class LogOutPutThread {
 public:
  LogOutPutThread(engine::Storage& storage, const engine::Clock& clock, std::filesystem::path folder);

  // Opens a new log file (see Log.cpp for the name); failures are logged, never thrown.
  void Init();
  // Writes one entry; a failure is swallowed.
  void Log(const LogInfo& info);
  void Close();
  bool IsOpen() const;
  const std::filesystem::path& filePath() const { return filePath_; }

  // Names (without folder and extension) of the ".txt" files of the log folder, which is made if missing.
  std::vector<std::string> GetLogFileNameList();
  // The text of the log file of that name; empty when there is none or the name is not a plain file name.
  std::string LoadLogContent(const std::string& name);

  // Takes the local time for entries of other threads (main thread only).
  void RefreshClock();

 private:
  std::string NowText();

  engine::Storage& storage_;
  const engine::Clock& clock_;
  std::filesystem::path folder_;
  std::filesystem::path filePath_;
  std::thread::id mainThread_;
  std::atomic<int64_t> localTicks_{0};
  mutable std::mutex mutex_;
  bool open_ = false;
};

class Log {
 public:
  // Switches the engine's logger on or off. On (development runs only): opens the log file, subscribes its
  // close to the quit relay and copies every entry into it.
  static void Init(bool isOpenLog);
  // The current engine's writer (made on first use).
  static LogOutPutThread& s_LogOutPutThread();
  // Called by the frame relay: the time that entries of other threads carry.
  static void RefreshClock();
};
