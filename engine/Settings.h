#pragma once
// The engine's key-value settings store, persisted to one JSON file in the private folder. Every change is
// written at once (atomically), so a crash loses nothing. The file is read at the first use of the store, so
// that what is wrong with it reaches the log's sinks: a file that cannot be read is moved aside (never
// overwritten), and a member that is not a setting is left out and the file copied aside. A change whose
// write failed is kept and written again by the next save, at app pause and at quit.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Clock;
class Storage;

class SettingsStore {
 public:
  // `storage` writes the file; `clock` dates the names of the copies kept aside.
  SettingsStore(std::filesystem::path file, Storage& storage, const Clock& clock);

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file; answers false (and logs) when it could not be written.
  bool Save();
  // Saves when a change is still unwritten; answers whether nothing is left unwritten.
  bool SaveUnsaved();
  bool unsaved() const { return unsaved_; }

  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load() const;
  const std::map<std::string, Value, std::less<>>& values() const;
  std::map<std::string, Value, std::less<>>& values();
  // "<file><tag><unix seconds>", with "-2", "-3", ... when that name is taken.
  std::filesystem::path SideName(std::string_view tag) const;
  bool MoveAside(std::string_view why) const;

  std::filesystem::path file_;
  Storage& storage_;
  const Clock& clock_;
  mutable bool loaded_ = false;
  mutable bool blocked_ = false;  // the unreadable file could not be moved aside: never overwrite it
  bool unsaved_ = false;          // holds a change whose write failed
  mutable std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
