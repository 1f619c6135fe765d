#pragma once
// The app's private storage. Paths are ordinary file system paths (usually built from persistentDataPath());
// every write that replaces a file is atomic and durable: a temporary file in the same folder, written,
// fsync'ed, renamed over the old one, and the folder fsync'ed. A failed folder fsync fails the write: the new
// file may not survive a power loss, so the caller keeps its change and retries.
//
// No call throws: every failure (a folder the app may not enter, a name too long, a full disk) is reported by
// the result (false, an empty list, nullopt or a WriteResult with the reason).
//
// A storage made with `InMemory` keeps its folders and files in memory and touches no disk: the same calls with
// the same results, for a run that must leave nothing behind and pay for no sync (the bot's many plays in one
// process). Its files last as long as it does.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

struct WriteResult {
  bool ok = true;
  std::string error;  // empty when ok
  explicit operator bool() const { return ok; }
};

// Failures tests make the storage act out, as a broken or full disk would.
struct StorageFaults {
  bool writes = false;      // writes, appends, renames, truncations and new folders fail (a full disk)
  bool fileSync = false;    // fsync/fdatasync of a file fails with EIO
  bool folderSync = false;  // fsync of a folder fails with EIO
};

// A file kept open for appending durably (a journal). Its space is allocated ahead and filled with zero bytes,
// so that an append changes no file size and its sync writes data only; the text ends at the first zero byte
// (the text itself holds none). Closed when destroyed.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(AppendFile&& o) noexcept;
  AppendFile& operator=(AppendFile&& o) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

  bool isOpen() const { return fd_ >= 0 || inMemory_; }
  // The length of the text (up to the first zero byte when opened, plus what was appended).
  uint64_t size() const { return size_; }
  void Close();

 private:
  friend class Storage;
  int fd_ = -1;
  bool inMemory_ = false;  // a file of an in-memory storage: its text is the storage's, up to size_
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;  // bytes the file holds, text and zeros
  uint64_t zeroTo_ = 0;    // bytes from size_ up to this may still be old text (a cut that was not finished)
  std::filesystem::path path_;
};

class Storage {
 public:
  struct InMemory {};
  Storage(std::filesystem::path persistent, std::filesystem::path cache);
  // Folders and files in memory; the two folders (and those above them) exist from the start.
  Storage(std::filesystem::path persistent, std::filesystem::path cache, InMemory);
  ~Storage();
  bool inMemory() const { return memory_ != nullptr; }

  const std::string& persistentDataPath() const { return persistentStr_; }
  const std::string& temporaryCachePath() const { return cacheStr_; }

  // Whole file as UTF-8 with a leading BOM removed; nullopt when missing or unreadable.
  std::optional<std::string> ReadText(const std::filesystem::path& path) const;
  // Replaces the file atomically (no BOM written). Parent folders are not created.
  WriteResult WriteText(const std::filesystem::path& path, std::string_view text);
  // Appends and flushes (log files).
  WriteResult AppendText(const std::filesystem::path& path, std::string_view text);

  // Opens (creating it, durably, when missing) a file for durable appends; its folder must exist.
  WriteResult OpenAppend(const std::filesystem::path& path, AppendFile& file);
  // Appends the text (it must hold no zero byte) and syncs the file's data (fdatasync) before returning. On
  // failure what reached the file is zeroed again when that is possible.
  WriteResult AppendDurably(AppendFile& file, std::string_view text);
  // Cuts the text to `size` bytes, durably (the bytes after it become zeros).
  WriteResult Truncate(AppendFile& file, uint64_t size);

  bool Exists(const std::filesystem::path& path) const;
  bool IsDirectory(const std::filesystem::path& path) const;
  WriteResult CreateDirectory(const std::filesystem::path& path);
  bool Delete(const std::filesystem::path& path);
  WriteResult Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  WriteResult Copy(const std::filesystem::path& from, const std::filesystem::path& to);
  // Entries of a folder (file names only), optionally only those ending in `suffix`; sorted.
  std::vector<std::string> List(const std::filesystem::path& dir, std::string_view suffix = {}) const;
  // Deletes everything inside a folder and keeps the folder.
  bool DeleteContents(const std::filesystem::path& dir);

  // Tests use these to make operations fail.
  void SetFailWrites(bool fail) { faults_.writes = fail; }
  void SetFaults(const StorageFaults& faults) { faults_ = faults; }
  const StorageFaults& faults() const { return faults_; }

 private:
  struct Memory;
  std::filesystem::path persistent_, cache_;
  std::string persistentStr_, cacheStr_;
  StorageFaults faults_;
  std::unique_ptr<Memory> memory_;  // set for an in-memory storage
};

// Writes `text` to `path` atomically and durably, without a Storage (used by the settings store too).
WriteResult AtomicWriteFile(const std::filesystem::path& path, std::string_view text);

std::filesystem::path DefaultPersistentPath(const std::string& folderName);

}  // namespace engine
