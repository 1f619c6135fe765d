#pragma once
// The record store: named tables of typed values, each kept in the file "Record/<table>.json" of the app's
// private storage folder (format: JsonTool.h). Main thread only.
//
// Saves are immediate: every change is on disk when its save returns. A save appends one line per changed key
// (table, key, typed value, checksum) to the journal "Record/records.journal", kept open, and syncs it once
// (fdatasync) before it returns; the changes of one save land together. Loading a table reads its file, then
// replays the journal's lines for it. The journal is folded into the table files, each rewritten atomically (a
// temporary file in the same folder, flushed, renamed over the old one), when it passes a size, when the store
// is first used (start-up) and at FoldJournal (the game calls it at app pause and quit); then it is emptied.
// A fold first stages every file, then appends a line naming them, then renames them: a fold killed half way
// is finished at the next start. A fold writes what was saved: a change made in place in a cached table
// reaches the file with that table's next save. Table files at rest keep their format (JsonTool.h).
//
// After a save the cache keeps the table as written, so the next read does not parse the file again.
// Temporary files that a crash left in the record folder are removed when the store is first used.
//
// Nothing the player owns is dropped in silence:
//   - a file that cannot be parsed is moved aside to "<table>.json.corrupt-<unix seconds>" and logged; the
//     table then starts empty;
//   - a member that is not a typed value is logged and left out, and the file is copied aside to
//     "<table>.json.skipped-<unix seconds>" before the rest of the table loads;
//   - a write that fails (a journal append or sync, a folder sync) keeps the change in the cache (reads see
//     it, CleanCache keeps it), is retried whole by the next save of any table and by a fold, and is reported
//     by the returned result and the log;
//   - a file that exists but can neither be read nor moved aside is never overwritten: saves of that table
//     fail until it can be moved aside;
//   - a journal line that is torn or fails its checksum (a save that was interrupted, so never acknowledged),
//     or names a table that cannot exist, is dropped and logged, and the journal is copied aside to
//     "records.journal.bad-<unix seconds>" before it is folded.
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

  // Saves made while a group is open land together: they are written with one sync when the outermost group
  // commits, and after a crash either all of them are on disk or none. Inside a group a save returns success
  // once it is queued; Commit reports whether the group reached the disk (a failed group is kept in memory
  // and retried as a failed save is). A group destroyed without Commit is dropped, in memory as on disk: the
  // tables it changed are as they were before it. An inner group joins the outer one.
  class Group {
   public:
    Group();
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    SaveResult Commit();

   private:
    bool open_ = true;
  };

  // Folds the journal into the table files and empties it; also retries the tables whose save failed. Does
  // nothing while a group is open.
  static SaveResult FoldJournal();
  // Past this size (bytes) a save folds the journal.
  static void SetJournalFoldSize(uint64_t bytes);

  // The file of a table.
  static std::string GetRecordPath(std::string_view tableName);
  static std::string GetJournalPath();
  // Whether a table holds a change that could not be written yet.
  static bool HasUnsavedChange(std::string_view tableName);

 private:
  struct Cached;
  struct State;
  struct Batch;
  static State& GetState();
  static Cached& Load(State& state, std::string_view tableName);
  static bool AddChanges(State& state, Batch& batch, const std::string& name, Cached& entry, const RecordTable* given);
  static SaveResult AppendToJournal(State& state, std::string_view text);
  static SaveResult WriteBatch(State& state, Batch& batch);
  static SaveResult Fold(State& state);
  static void Recover(State& state);
};
