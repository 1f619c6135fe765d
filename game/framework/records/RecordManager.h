#pragma once
// The record store: named tables of typed values, each kept in the file "Record/<table>.json" of the app's
// private storage folder (format: JsonTool.h). Main thread only.
//
// Saves are immediate: every change is on disk when its save returns, written atomically (a temporary file in
// the same folder, flushed, renamed over the old one), so a crash leaves either the old or the new file.
// After a save the cache keeps the table as written, so the next read does not parse the file again. Temporary
// files that a crash left in the record folder are removed when the store is first used.
//
// Nothing the player owns is dropped in silence:
//   - a file that cannot be parsed is moved aside to "<table>.json.corrupt-<unix seconds>" and logged; the
//     table then starts empty;
//   - a member that is not a typed value is logged and left out, and the file is copied aside to
//     "<table>.json.skipped-<unix seconds>" before the rest of the table loads;
//   - a write that fails keeps the change in the cache (reads see it, CleanCache keeps it), is retried by the
//     next save of any table, and is reported by the returned result and the log;
//   - a file that exists but can neither be read nor moved aside is never overwritten: saves of that table
//     fail until it can be moved aside.
// Table names are internal; a name that is empty or holds "/", "\", ".." or a NUL is an std::invalid_argument.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Storage.h"
#include "game/framework/records/RecordTable.h"

class RecordManager {
 public:
  using SaveResult = engine::WriteResult;

  // The cached table, else the table read from its file (empty when there is none; nothing is created). The
  // reference stays valid until the next call of the store.
  static RecordTable& GetData(std::string_view tableName);
  // Writes the table's file; the cache then holds the table as written.
  static SaveResult SaveData(std::string_view tableName, const RecordTable& table);

  // GetData, the new value under the key (replacing any earlier value of any kind), SaveData.
  static SaveResult SaveRecord(std::string_view tableName, std::string_view key, std::string_view value);
  static SaveResult SaveRecord(std::string_view tableName, std::string_view key, const char* value);
  static SaveResult SaveRecord(std::string_view tableName, std::string_view key, int value);
  static SaveResult SaveRecord(std::string_view tableName, std::string_view key, bool value);
  static SaveResult SaveRecord(std::string_view tableName, std::string_view key, float value);
  // A 64-bit integer, stored as its plain decimal text with the kind String.
  template <class T>
  requires(std::is_integral_v<T> && sizeof(T) == 8) static SaveResult
      SaveRecord(std::string_view tableName, std::string_view key, T value) {
    return SaveRecord(tableName, key, std::string_view(std::to_string(value)));
  }
  // Removes one key and saves; nothing is written when the key is absent.
  static SaveResult RemoveRecord(std::string_view tableName, std::string_view key);

  // The stored content read as the asked kind whatever kind it was stored with, or the default when the key
  // is absent. A content that does not parse throws ParseError. Getters never write a record.
  static int GetIntRecord(std::string_view tableName, std::string_view key, int defaultValue);
  static float GetFloatRecord(std::string_view tableName, std::string_view key, float defaultValue);
  static bool GetBoolRecord(std::string_view tableName, std::string_view key, bool defaultValue);
  static std::string GetStringRecord(std::string_view tableName, std::string_view key, std::string_view defaultValue);

  // Empties the table and saves it: the file holds {}.
  static SaveResult CleanRecord(std::string_view tableName);
  // Deletes every file and subfolder of the record folder (the folder stays) and empties the whole cache,
  // unsaved changes included. False when something could not be deleted.
  static bool CleanAllRecord();
  // Drops the cached tables; a table with an unsaved change stays.
  static void CleanCache();

  // The file of a table.
  static std::string GetRecordPath(std::string_view tableName);
  // Whether a table holds a change that could not be written yet.
  static bool HasUnsavedChange(std::string_view tableName);

 private:
  struct Cached;
  struct State;
  static State& GetState();
  static SaveResult Write(const std::string& name, Cached& entry);
};
