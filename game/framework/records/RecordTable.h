#pragma once
// One record table in memory: text keys to typed values. Keys keep the order of their first insertion; a
// replaced value keeps its key's place. A table notes which keys changed since the record store last wrote
// it, so that a save writes only those.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/framework/records/SingleField.h"

class RecordManager;

class RecordTable {
 public:
  using Entry = std::pair<std::string, SingleField>;

  // A table from a record text; members that are not typed values are left out (and logged). A text that is
  // not a JSON object gives an empty table.
  static RecordTable Analysis(std::string_view text);
  // The record text of a table.
  static std::string Serialize(const RecordTable& table);

  // A new value of the argument's kind: appended for a new key, else put in the key's place.
  void SetRecord(std::string_view key, std::string_view value) { Set(key, SingleField(value)); }
  void SetRecord(std::string_view key, const char* value) { Set(key, SingleField(value)); }
  void SetRecord(std::string_view key, int value) { Set(key, SingleField(value)); }
  void SetRecord(std::string_view key, bool value) { Set(key, SingleField(value)); }
  void SetRecord(std::string_view key, float value) { Set(key, SingleField(value)); }
  void Set(std::string_view key, SingleField value);

  // The stored content read as the default's kind, or the default when the key is absent. A content that does
  // not parse as that kind throws ParseError.
  std::string GetRecord(std::string_view key, std::string_view defaultValue) const;
  std::string GetRecord(std::string_view key, const char* defaultValue) const;
  int GetRecord(std::string_view key, int defaultValue) const;
  bool GetRecord(std::string_view key, bool defaultValue) const;
  float GetRecord(std::string_view key, float defaultValue) const;
  // The value itself; std::out_of_range "RecordTable Not Find <key>" when absent.
  const SingleField& GetRecord(std::string_view key) const;

  // Null when absent.
  const SingleField* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Removes one key; false when it was absent.
  bool Remove(std::string_view key);
  void Clear();

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  bool operator==(const RecordTable& o) const { return entries_ == o.entries_; }

 private:
  friend class RecordManager;

  bool HasChanges() const { return cleared_ || !removed_.empty() || changedCount_ > 0; }
  // Forgets the changes: the table is as written, in the written state `base`.
  void MarkWritten(uint64_t base);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
  // Changes since the written state `base_` (0: not known): the entries set, the keys removed, whether the
  // table was emptied first.
  std::vector<bool> changed_;
  size_t changedCount_ = 0;
  std::vector<std::string> removed_;
  bool cleared_ = false;
  uint64_t base_ = 0;
};
