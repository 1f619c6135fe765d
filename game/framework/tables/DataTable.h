#pragma once
// Tab-separated tables: a field-name line, optional "note", "default" and "type" lines, then one row per
// line keyed by its first cell. DataTable::Analysis parses such a text; SingleData's typed getters fall back
// to the field's default. Every failure is thrown with a fixed message and is never logged here.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"
#include "game/framework/records/FieldType.h"

// What a field's value refers to.
enum class DataFieldAssetType { Data = 0, LocalizedLanguage = 1, Prefab = 2, TableKey = 3, Texture = 4 };

std::optional<DataFieldAssetType> DataFieldAssetTypeFromName(std::string_view name);
std::string_view DataFieldAssetTypeName(DataFieldAssetType type);

// None for "Null", "null", "NULL", "nu11", "none", "nil" and the empty text; the text itself otherwise.
std::optional<std::string> StringFilter(std::string_view text);

class DataTable;

// One row: the non-empty cells of its line by field name.
class SingleData {
 public:
  using Cells = std::map<std::string, std::string, std::less<>>;

  SingleData() = default;
  explicit SingleData(const DataTable* owner) : data(owner) {}

  // The table the row belongs to (rows live inside their table; the table is neither copied nor moved).
  const DataTable* data = nullptr;
  // The row's main key value, set when the row is added with AddData.
  std::string m_SingleDataKey;

  const Cells& cells() const { return cells_; }
  bool Contains(std::string_view field) const { return cells_.find(field) != cells_.end(); }
  // The cell text of a field, or null when the row holds none.
  const std::string* Find(std::string_view field) const;
  void Set(std::string field, std::string text) { cells_.insert_or_assign(std::move(field), std::move(text)); }
  bool Erase(std::string_view field);
  size_t size() const { return cells_.size(); }

  int GetInt(std::string_view key) const;
  std::vector<int> GetIntArray(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  std::vector<float> GetFloatArray(std::string_view key) const;
  bool GetBool(std::string_view key) const;
  std::vector<bool> GetBoolArray(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  std::vector<std::string> GetStringArray(std::string_view key) const;
  engine::Vec2 GetVector2(std::string_view key) const;
  std::vector<engine::Vec2> GetVector2Array(std::string_view key) const;
  engine::Vec3 GetVector3(std::string_view key) const;
  std::vector<engine::Vec3> GetVector3Array(std::string_view key) const;
  engine::Color GetColor(std::string_view key) const;

 private:
  struct Getter;
  // The cell of `key`, else the field's default, else the getter's missing-value error.
  const std::string& ValueOrDefault(const Getter& g, std::string_view key) const;
  template <class F>
  auto Convert(const Getter& g, std::string_view key, F&& convert) const;

  Cells cells_;
};

class DataTable {
 public:
  static constexpr char c_split = '\t';
  static constexpr std::string_view c_newline = "\r\n";
  static constexpr std::string_view c_noteTableTitle = "note";
  static constexpr std::string_view c_defaultValueTableTitle = "default";
  static constexpr std::string_view c_fieldTypeTableTitle = "type";
  static constexpr char c_EnumSplit = '|';
  static constexpr char c_DataFieldAssetTypeSplit = '&';

  DataTable() = default;
  DataTable(const DataTable&) = delete;
  DataTable& operator=(const DataTable&) = delete;

  // Parses a tab table text; throws "DataTable Analysis Error: ..." naming the phase, line and column.
  static std::unique_ptr<DataTable> Analysis(std::string_view text);
  // Writes the table back as a tab table text with CR LF line ends.
  static std::string Serialize(const DataTable& table);

  std::string m_tableName;
  std::vector<std::string> TableKeys;  // field names in column order; the first is the main key
  std::vector<std::string> TableIDs;   // row keys in the order they were added
  std::map<std::string, std::string, std::less<>> m_noteValue;
  std::map<std::string, std::string, std::less<>> m_defaultValue;
  std::map<std::string, FieldType, std::less<>> m_tableTypes;
  std::map<std::string, std::string, std::less<>> m_tableEnumTypes;
  std::map<std::string, DataFieldAssetType, std::less<>> m_fieldAssetTypes;

  // Rows by main key.
  const std::map<std::string, SingleData, std::less<>>& rows() const { return rows_; }
  size_t size() const { return rows_.size(); }

  // The row with that main key, or null.
  const SingleData* GetLineFromKey(std::string_view key) const;
  void AddData(SingleData row);
  void SetData(SingleData row);
  void RemoveData(std::string_view key);

  FieldType GetFieldType(std::string_view field) const;
  void SetFieldType(std::string_view field, FieldType type, std::optional<std::string> enumType = std::nullopt);
  std::optional<std::string> GetEnumType(std::string_view field) const;
  std::optional<std::string> GetDefault(std::string_view field) const;
  std::optional<std::string> GetNote(std::string_view field) const;
  void SetDefault(std::string_view field, std::string text);
  void SetNote(std::string_view field, std::string text);

 private:
  bool IsMainKey(std::string_view field) const { return !TableKeys.empty() && TableKeys.front() == field; }
  const std::string* MainKeyOf(const SingleData& row) const;

  std::map<std::string, SingleData, std::less<>> rows_;
};

// A map from text to row; declared for completeness of the table family, created by nothing.
using ConfigTable = std::map<std::string, SingleData, std::less<>>;
