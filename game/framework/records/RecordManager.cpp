/*
 * Loads named tables from JSON files on first use, keeps them in a map and writes a whole table
 * back when it is saved. A change edits the table that GetData returns and hands it to SaveData,
 * which calls Write. The two flags of a cache entry carry failures from one call to the next: a
 * failed write is tried again once another save succeeds, and a file that could neither be read
 * nor moved holds back writes. The map is reached through GetState, which first sweeps leftover
 * temporary files.
 */
#include "game/framework/records/RecordManager.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/ResourceIOTool.h"
#include "game/framework/records/FileTool.h"
#include "game/framework/records/JsonTool.h"
#include "game/framework/records/PathTool.h"

// One cached table with what is known of its file. Either flag set makes CleanCache keep the
// entry; with both false it can be dropped and read again.
struct RecordManager::Cached {
  RecordTable table;
  bool unsaved = false;  // holds a change whose write failed
  bool blocked = false;  // its file could not be read nor moved aside: never overwrite it
};

struct RecordManager::State {
  // GetData hands out references into these entries. Inserting into a map leaves them valid, while
  // CleanCache and CleanAllRecord can erase what they refer to.
  std::map<std::string, Cached, std::less<>> s_RecordCache;
  bool tempsSwept = false;
};

namespace {

void CheckTableName(std::string_view name) {
  // The explicit length 3 takes in the NUL after the slash and the backslash; a view of the bare
  // literal would end before it. The name becomes part of a path, so "../x" would otherwise point
  // outside the record folder.
  const bool bad = name.empty() || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                   name.find("..") != std::string_view::npos;
  if (bad) throw std::invalid_argument("RecordManager: table name not allowed: \"" + std::string(name) + "\"");
}

std::string RecordFolder() { return PathTool::GetPath(ResLoadLocation::Persistent) + "Record"; }

// "<path><tag><unix seconds>", with "-2", "-3", ... when that name is taken.
std::string SideName(const std::string& path, std::string_view tag) {
  engine::Engine& eng = engine::Current();
  const std::string base = path + std::string(tag) + std::to_string(eng.clock().UtcSeconds());
  std::string name = base;
  for (int n = 2; eng.storage().Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// True means the path is free for a new file; false means the old file still stands there and must
// block writes.
bool MoveAside(const std::string& path, std::string_view tableName, std::string_view why) {
  const std::string side = SideName(path, ".corrupt-");
  engine::WriteResult moved = engine::Current().storage().Rename(path, side);
  if (moved) {
    engine::LogError("Record table \"" + std::string(tableName) + "\": " + std::string(why) + "; moved to " + side +
                     " and started empty");
    return true;
  }
  engine::LogError("Record table \"" + std::string(tableName) + "\": " + std::string(why) +
                   "; it could not be moved aside (" + moved.error + "), so it will not be overwritten");
  return false;
}

// Keeps a copy of a file some of whose members were left out, unless an identical copy is already there.
void CopyAside(const std::string& path, std::string_view text) {
  engine::Storage& storage = engine::Current().storage();
  const std::filesystem::path p(path);
  const std::string prefix = p.filename().string() + ".skipped-";
  // A file keeps its left-out members until its table is saved, so it may be loaded many times in
  // that state. Comparing contents keeps each load from adding another copy.
  for (const std::string& name : storage.List(p.parent_path())) {
    if (!name.starts_with(prefix)) continue;
    if (auto copy = storage.ReadText(p.parent_path() / name); copy && *copy == text) return;
  }
  const std::string side = SideName(path, ".skipped-");
  if (engine::WriteResult r = storage.Copy(path, side); !r)
    engine::LogError("Record file " + path + " could not be copied aside: " + r.error);
}

// Temporary files of a save that a crash interrupted.
void SweepTemporaries() {
  engine::Storage& storage = engine::Current().storage();
  const std::filesystem::path folder = RecordFolder();
  if (!storage.IsDirectory(folder)) return;
  // ".t.json.tmp-1" is deleted, while "t.json" and "t.json.corrupt-100" stay, as they have no
  // leading dot.
  for (const std::string& name : storage.List(folder))
    if (name.starts_with(".") && name.find(".json.tmp-") != std::string::npos) storage.Delete(folder / name);
}

}  // namespace

RecordManager::State& RecordManager::GetState() {
  State& state = EngineLocal<State>();
  if (!state.tempsSwept) {
    // Set before the sweep, so that a sweep that throws is not repeated by each later call.
    state.tempsSwept = true;
    SweepTemporaries();
  }
  return state;
}

std::string RecordManager::GetRecordPath(std::string_view tableName) {
  CheckTableName(tableName);
  return PathTool::GetRelativelyPath(RecordFolder(), tableName, "json");
}

RecordTable& RecordManager::GetData(std::string_view tableName) {
  const std::string path = GetRecordPath(tableName);
  State& state = GetState();
  if (auto it = state.s_RecordCache.find(tableName); it != state.s_RecordCache.end()) return it->second.table;

  Cached entry;
  ResourceIOTool::FileText file = ResourceIOTool::ReadFile(path);
  // A file that exists without text is a failed read. A missing or empty file takes neither branch
  // and gives an empty table, with nothing moved or logged.
  if (file.exists && !file.text) {
    engine::LogMessage("Load text fail ! message:" + file.error);
    entry.blocked = !MoveAside(path, tableName, "the file cannot be read");
  } else if (file.text && !file.text->empty()) {
    std::vector<JsonTool::SkippedMember> skipped;
    auto members = JsonTool::TryJson2Dictionary<SingleField>(*file.text, &skipped);
    if (!members) {
      entry.blocked = !MoveAside(path, tableName, "the file is not a JSON object");
    } else {
      for (auto& [key, value] : *members) entry.table.Set(key, std::move(value));
      if (!skipped.empty()) {
        for (const auto& s : skipped)
          engine::LogError("Record table \"" + std::string(tableName) + "\": member \"" + s.key +
                           "\" is not a typed value and was left out: " + s.text);
        // The next save rewrites the file from the table, without the left-out members, so the
        // copy is made while the file still holds them.
        CopyAside(path, *file.text);
      }
    }
  }
  // The entry is cached even when there was no file, so later reads of this table do not go to
  // disk.
  return state.s_RecordCache.emplace(std::string(tableName), std::move(entry)).first->second.table;
}

RecordManager::SaveResult RecordManager::Write(const std::string& name, Cached& entry) {
  const std::string path = GetRecordPath(name);
  // The block is tested again at each write: it is lifted when the file has gone or can now be
  // moved aside, and the write then goes ahead.
  if (entry.blocked) {
    if (engine::Current().storage().Exists(path) && !MoveAside(path, name, "the unreadable file is still there"))
      return {false, "record file " + path + " could not be read nor moved aside; not overwritten"};
    entry.blocked = false;
  }
  SaveResult result = ResourceIOTool::WriteStringByFile(path, RecordTable::Serialize(entry.table));
  entry.unsaved = !result;
  return result;
}

RecordManager::SaveResult RecordManager::SaveData(std::string_view tableName, const RecordTable& table) {
  CheckTableName(tableName);
  State& state = GetState();
  auto it = state.s_RecordCache.find(tableName);
  if (it == state.s_RecordCache.end()) {
    // A table never read is loaded first, so that a broken file is moved aside rather than overwritten.
    GetData(tableName);
    it = state.s_RecordCache.find(tableName);
  }
  Cached& entry = it->second;
  // SaveRecord, RemoveRecord and CleanRecord pass the cached table itself, already edited, so
  // nothing is copied; a caller's own table replaces the cached one whole.
  if (&entry.table != &table) entry.table = table;
  // Raised before the write because Write can return early for a blocked file without touching the
  // flag.
  entry.unsaved = true;

  SaveResult result = Write(it->first, entry);
  if (!result) {
    engine::LogError("Record table \"" + it->first + "\" was not saved; the change is kept in memory: " + result.error);
    return result;
  }
  // The disk takes writes again: retry what failed before.
  for (auto& [name, other] : state.s_RecordCache)
    if (other.unsaved && &other != &entry) Write(name, other);
  // This is the result for the asked table; how the retries went shows in the unsaved flags of
  // their entries.
  return result;
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key,
                                                    std::string_view value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

// Without this overload a string literal would choose the bool one, since pointer to bool is a
// standard conversion and ranks above the one to string_view. Null is stored as an empty text.
RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key,
                                                    const char* value) {
  return SaveRecord(tableName, key, std::string_view(value ? value : ""));
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key, int value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key, bool value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key, float value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::RemoveRecord(std::string_view tableName, std::string_view key) {
  RecordTable& table = GetData(tableName);
  if (!table.Remove(key)) return {};
  return SaveData(tableName, table);
}

int RecordManager::GetIntRecord(std::string_view tableName, std::string_view key, int defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

float RecordManager::GetFloatRecord(std::string_view tableName, std::string_view key, float defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

bool RecordManager::GetBoolRecord(std::string_view tableName, std::string_view key, bool defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

std::string RecordManager::GetStringRecord(std::string_view tableName, std::string_view key,
                                           std::string_view defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

RecordManager::SaveResult RecordManager::CleanRecord(std::string_view tableName) {
  RecordTable& table = GetData(tableName);
  table.Clear();
  return SaveData(tableName, table);
}

bool RecordManager::CleanAllRecord() {
  const bool deleted = FileTool::DeleteDirectory(RecordFolder());
  // The cache is emptied even when the deletion failed, so the next GetData reads whatever files
  // are left.
  GetState().s_RecordCache.clear();
  if (!deleted) engine::LogError("CleanAllRecord: some record files could not be deleted");
  return deleted;
}

void RecordManager::CleanCache() {
  auto& cache = GetState().s_RecordCache;
  // A blocked entry stays too, because its flag is what tells Write not to overwrite the file.
  std::erase_if(cache, [](const auto& item) { return !item.second.unsaved && !item.second.blocked; });
}

bool RecordManager::HasUnsavedChange(std::string_view tableName) {
  const auto& cache = GetState().s_RecordCache;
  auto it = cache.find(tableName);
  // A table that is not cached is not loaded for this question; it counts as having no unsaved
  // change.
  return it != cache.end() && it->second.unsaved;
}
