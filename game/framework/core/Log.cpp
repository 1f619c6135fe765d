/*
 * Switches the engine's logger and passes its entries, through a threaded callback, to a writer
 * that appends them to a text file. Log::Init first detaches the old callbacks and closes the
 * writer, then opens a new file and attaches again, so it can be called repeatedly. Appends,
 * opening and closing take the writer's mutex, while the local time is an atomic that the main
 * thread refreshes and other threads only read.
 */
#include "game/framework/core/Log.h"

#include <cctype>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/core/EngineLocal.h"

namespace {

const std::string kRule(117, '-');

// A device name becomes part of a file name: letters, digits, '-' and '_' only.
std::string SanitiseFileNamePart(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c) || c == '-' || c == '_') out.push_back(static_cast<char>(c));
  return out;
}

std::string DateTimeText(const engine::LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

struct LogState {
  std::shared_ptr<LogOutPutThread> writer;
  engine::Logger* logger = nullptr;
  // Both are 0 while no callback is registered.
  int threadedId = 0, mainThreadId = 0;
  // Keeps repeated Init calls from adding the quit handler more than once.
  bool quitSubscribed = false;

  LogState() = default;
  LogState(const LogState&) = delete;
  LogState& operator=(const LogState&) = delete;
  ~LogState() {
    // The engine is going away: no entry may reach the writer after this.
    if (logger) {
      logger->RemoveCallback(threadedId);
      logger->RemoveCallback(mainThreadId);
    }
    if (writer) writer->Close();
  }
};

LogState& State() { return EngineLocal<LogState>(); }

}  // namespace

// --- LogOutPutThread ---

LogOutPutThread::LogOutPutThread(engine::Storage& storage, const engine::Clock& clock, std::filesystem::path folder)
    : storage_(storage), clock_(clock), folder_(std::move(folder)), mainThread_(std::this_thread::get_id()) {
  // The constructing thread counts as the main thread; this first reading gives other threads a
  // time before any later refresh.
  RefreshClock();
}

void LogOutPutThread::RefreshClock() { localTicks_.store(clock_.LocalTicks(), std::memory_order_relaxed); }

std::string LogOutPutThread::NowText() {
  // Other threads reuse the stored reading, so their entries can lag by the time since the last
  // refresh.
  if (std::this_thread::get_id() == mainThread_) RefreshClock();
  const int64_t ticks = localTicks_.load(std::memory_order_relaxed);
  return DateTimeText(engine::CivilFromUnixSeconds(ticks / engine::kTicksPerSecond));
}

void LogOutPutThread::Init() {
  try {
    engine::Engine& eng = engine::Current();
    LogState& s = State();
    if (!s.quitSubscribed) {
      s.quitSubscribed = true;
      ApplicationManager::s_OnApplicationQuit() += [] { Log::s_LogOutPutThread().Close(); };
    }
    const engine::Application& app = eng.app();
    const engine::LocalDateTime now = clock_.LocalNow();
    // "_{year}{month}{day}#{hour}_{minute}_{second}", plain decimals without leading zeros.
    std::string stamp = "_";
    // For 2024-03-07 09:05:02 the finished stamp is "_202437#9_5_2".
    for (int part : {now.year, now.month, now.day}) stamp += std::to_string(part);
    stamp += '#';
    stamp += std::to_string(now.hour);
    for (int part : {now.minute, now.second}) stamp.append("_").append(std::to_string(part));
    const std::string name = app.productName + "_Android_" + SanitiseFileNamePart(app.deviceName) + stamp;
    std::lock_guard lock(mutex_);
    // Stays closed until every step below has succeeded; after a throw, entries are dropped rather
    // than appended to a half-prepared file.
    open_ = false;
    if (!storage_.IsDirectory(folder_)) {
      if (auto r = storage_.CreateDirectory(folder_); !r) throw std::runtime_error(r.error);
    }
    filePath_ = folder_ / (name + ".txt");
    // A name can come up again, for instance when Init runs twice within one second; the earlier
    // file is then replaced.
    if (storage_.Exists(filePath_) && !storage_.Delete(filePath_))
      throw std::runtime_error("cannot delete " + filePath_.string());
    // Appending nothing tries the path now, so that a failure surfaces here and not at the first
    // entry, where it would be dropped.
    if (auto r = storage_.AppendText(filePath_, ""); !r) throw std::runtime_error(r.error);
    open_ = true;
  } catch (const std::exception& e) {
    // Unwinding has already released the mutex, so an entry that this error sends back into Log
    // can take it.
    engine::LogError(std::string("LogOutPutThread Init Exception:") + e.what());
  }
}

void LogOutPutThread::Log(const LogInfo& info) {
  std::string entry;
  const std::string time = NowText();
  switch (info.m_logType) {
    case engine::LogKind::Error:
    case engine::LogKind::Assert:
    case engine::LogKind::Exception:
      entry = kRule + "\n" + time + "\t" + info.m_logContent + "\n\n" + info.m_logTrack + "\n" + kRule + "\n";
      break;
    case engine::LogKind::Warning:
    case engine::LogKind::Log:
      entry = time + "\t" + info.m_logContent + "\n";
      break;
  }
  std::lock_guard lock(mutex_);
  // A callback may still deliver an entry after Close; it ends here.
  if (!open_) return;
  (void)storage_.AppendText(filePath_, entry);  // a failed write is dropped
}

void LogOutPutThread::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
}

bool LogOutPutThread::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::vector<std::string> LogOutPutThread::GetLogFileNameList() {
  if (!storage_.IsDirectory(folder_)) (void)storage_.CreateDirectory(folder_);
  std::vector<std::string> names;
  for (const std::string& f : storage_.List(folder_, ".txt")) names.push_back(f.substr(0, f.size() - 4));
  return names;
}

std::string LogOutPutThread::LoadLogContent(const std::string& name) {
  // The name is joined to the folder, and a separator in it could lead the path elsewhere.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
      name == "..")
    return {};
  return storage_.ReadText(folder_ / (name + ".txt")).value_or(std::string());
}

// --- Log ---

LogOutPutThread& Log::s_LogOutPutThread() {
  LogState& s = State();
  if (!s.writer) {
    engine::Engine& eng = engine::Current();
    s.writer = std::make_shared<LogOutPutThread>(eng.storage(), eng.clock(),
                                                 std::filesystem::path(eng.storage().persistentDataPath()) / "Log");
  }
  return *s.writer;
}

void Log::Init(bool isOpenLog) {
  engine::Engine& eng = engine::Current();
  // Nothing turns logging on in a release run.
  const bool on = isOpenLog && ApplicationManager::appMode() == AppMode::Developing;
  LogState& s = State();
  s.logger = &eng.logger();
  // Old callbacks go first; left in place, they would write each entry once more after a second
  // Init.
  s.logger->RemoveCallback(s.threadedId);
  s.logger->RemoveCallback(s.mainThreadId);
  s.threadedId = s.mainThreadId = 0;
  if (s.writer) s.writer->Close();
  eng.logger().SetEnabled(on);
  if (!on) return;
  LogOutPutThread& writer = s_LogOutPutThread();
  // The logger is already enabled, so a failure to open gets logged. The callbacks are added even
  // then, and the closed writer drops their entries.
  writer.Init();
  // The callback may run on a thread other than the engine's, where the engine-local state is not
  // to be looked up, so it carries its own reference to the writer.
  std::shared_ptr<LogOutPutThread> shared = s.writer;
  s.threadedId = eng.logger().AddThreadedCallback(
      [shared](const std::string& message, const std::string& stackTrace, engine::LogKind kind) {
        shared->Log(LogInfo{message, stackTrace, kind});
      });
  s.mainThreadId = eng.logger().AddMainThreadCallback([](const std::string&, const std::string&, engine::LogKind) {});
}

void Log::RefreshClock() {
  LogState& s = State();
  // Reads the stored writer directly, since the accessor would create one even when logging was
  // never turned on.
  if (s.writer && s.writer->IsOpen()) s.writer->RefreshClock();
}
