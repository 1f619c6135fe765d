/*
 * Holds entries in a vector in insertion order, with a hash map from key to position for lookups.
 * A third container, changed_, runs parallel to the vector, so Set, Remove and Clear must keep all
 * three in step. Together with removed_ and cleared_ it describes the difference from the last
 * written state, until MarkWritten resets it.
 */
#include "game/framework/records/RecordTable.h"

#include <stdexcept>

#include "game/framework/records/JsonTool.h"

RecordTable RecordTable::Analysis(std::string_view text) {
  RecordTable table;
  // Entries go in through Set, so a freshly parsed table counts them all as changed until
  // MarkWritten is called.
  for (auto& [key, value] : JsonTool::Json2Dictionary<SingleField>(text)) table.Set(key, std::move(value));
  return table;
}

std::string RecordTable::Serialize(const RecordTable& table) { return JsonTool::Dictionary2Json(table); }

void RecordTable::Set(std::string_view key, SingleField value) {
  if (auto it = index_.find(key); it != index_.end()) {
    entries_[it->second].second = std::move(value);
    // The count goes up once per entry: setting the same key twice between writes leaves
    // changedCount_ at 1.
    if (!changed_[it->second]) {
      changed_[it->second] = true;
      ++changedCount_;
    }
    return;
  }
  index_.emplace(std::string(key), entries_.size());
  entries_.emplace_back(std::string(key), std::move(value));
  changed_.push_back(true);
  ++changedCount_;
}

void RecordTable::MarkWritten(uint64_t base) {
  changed_.assign(entries_.size(), false);
  changedCount_ = 0;
  removed_.clear();
  cleared_ = false;
  base_ = base;
}

const SingleField* RecordTable::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::string RecordTable::GetRecord(std::string_view key, std::string_view defaultValue) const {
  const SingleField* f = Find(key);
  return f ? f->GetString() : std::string(defaultValue);
}

std::string RecordTable::GetRecord(std::string_view key, const char* defaultValue) const {
  return GetRecord(key, std::string_view(defaultValue ? defaultValue : ""));
}

int RecordTable::GetRecord(std::string_view key, int defaultValue) const {
  const SingleField* f = Find(key);
  return f ? f->GetInt() : defaultValue;
}

bool RecordTable::GetRecord(std::string_view key, bool defaultValue) const {
  const SingleField* f = Find(key);
  return f ? f->GetBool() : defaultValue;
}

float RecordTable::GetRecord(std::string_view key, float defaultValue) const {
  const SingleField* f = Find(key);
  return f ? f->GetFloat() : defaultValue;
}

const SingleField& RecordTable::GetRecord(std::string_view key) const {
  if (const SingleField* f = Find(key)) return *f;
  throw std::out_of_range("RecordTable Not Find " + std::string(key));
}

bool RecordTable::Remove(std::string_view key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  const size_t at = it->second;
  index_.erase(it);
  if (changed_[at]) --changedCount_;
  changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(at));
  // After a Clear, cleared_ already covers the older keys. A key removed and then set again stays
  // in removed_ and is also marked changed.
  if (!cleared_) removed_.push_back(entries_[at].first);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  // Positions behind the gap move down by one: removing b from a, b, c turns the index of c from 2
  // into 1. The cost grows with the entries that follow.
  for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
  return true;
}

void RecordTable::Clear() {
  entries_.clear();
  index_.clear();
  changed_.clear();
  changedCount_ = 0;
  removed_.clear();
  cleared_ = true;
}
