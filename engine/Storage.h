#pragma once
// The app's private storage. Paths are ordinary file system paths (usually built from persistentDataPath());
// every write that replaces a file is atomic and durable: a temporary file in the same folder, written,
// fsync'ed, renamed over the old one, and the folder fsync'ed.

#include <filesystem>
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

class Storage {
 public:
  Storage(std::filesystem::path persistent, std::filesystem::path cache);

  const std::string& persistentDataPath() const { return persistentStr_; }
  const std::string& temporaryCachePath() const { return cacheStr_; }

  // Whole file as UTF-8 with a leading BOM removed; nullopt when missing or unreadable.
  std::optional<std::string> ReadText(const std::filesystem::path& path) const;
  // Replaces the file atomically (no BOM written). Parent folders are not created.
  WriteResult WriteText(const std::filesystem::path& path, std::string_view text);
  // Appends and flushes (log files).
  WriteResult AppendText(const std::filesystem::path& path, std::string_view text);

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

  // Tests use this to make writes fail (a full disk, a folder that cannot be made).
  void SetFailWrites(bool fail) { failWrites_ = fail; }

 private:
  std::filesystem::path persistent_, cache_;
  std::string persistentStr_, cacheStr_;
  bool failWrites_ = false;
};

// Writes `text` to `path` atomically and durably, without a Storage (used by the settings store too).
WriteResult AtomicWriteFile(const std::filesystem::path& path, std::string_view text);

std::filesystem::path DefaultPersistentPath(const std::string& folderName);

}  // namespace engine
