#pragma once
// The one template behind every Data<Name> configuration table: a lazily created singleton that parses its
// shipped comma-separated text once, at its first use, and answers lookups by row and column enum. Each
// table has its header and its .cpp file in game/gamedata/tables/; MATCH3_DECLARE_CONFIG_TABLE(Name) there
// declares, from the lists of ConfigTableEnums.h, the row enum NameKey, the column enum NameType and the
// table DataName (asset "Data/GameData/Name").
//
// Text format: lines end with LF alone (a CR stays in the last cell); lines 0 and 1 are headers and never
// read; line k + 2 is the row of the key member of value k, found by position only; cells are the pieces
// between commas, with no quoting, escaping or trimming; cells after the last column are ignored.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/core/Singleton.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/gamedata/TableEnum.h"

namespace config_table_detail {

// Splits at every occurrence of `separator`, keeping empty pieces.
inline std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

}  // namespace config_table_detail

// Self: the table class (it provides `static constexpr std::string_view kName`, the asset's file name);
// K: its row enum; T: its column enum. The members are defined below the class, not inside it, so that a
// table's header can declare their instantiation extern and one .cpp file per table compiles them.
template <class Self, class K, class T>
class GeneratedConfigTable : public Singleton<Self> {
 public:
  using Key = K;
  using Type = T;
  using Row = std::map<T, std::string>;

  static constexpr std::string_view loadPath = "Data/GameData/";
  static constexpr size_t kRowCount = TableEnumCount<K>;
  static constexpr size_t kColumnCount = TableEnumCount<T>;

  ~GeneratedConfigTable() override;

  static std::string AssetPath();

  void Init() override;
  void InitDate();

  // The table's own row map.
  const Row& GetContentByKey(K key) const;
  // The key text is the exact, case-sensitive member name of K; any other text is an argument error.
  const Row& GetContentByKey(std::string_view key) const;

  const std::string& GetContentByKeyAndType(K key, T type) const;
  const std::string& GetContentByKeyAndType(std::string_view key, T type) const;

  // The cell cut at every `separator`, empty pieces kept.
  std::vector<std::string> GetContentArr(K key, T type, char separator) const;

  // The rows of a table text; throws when a row is missing or short. `source` names the text in messages.
  static std::map<K, Row> ParseRows(std::string_view text, std::string_view source);

 protected:
  GeneratedConfigTable() = default;

  // Empty until loaded; never changed afterwards.
  std::optional<std::map<K, Row>> dDataObj;

 private:
  static std::string TypeLabel();
  const std::map<K, Row>& Rows() const;
  static std::string LoadText();
};

template <class Self, class K, class T>
GeneratedConfigTable<Self, K, T>::~GeneratedConfigTable() = default;

template <class Self, class K, class T>
std::string GeneratedConfigTable<Self, K, T>::AssetPath() {
  return std::string(loadPath) + std::string(Self::kName);
}

template <class Self, class K, class T>
void GeneratedConfigTable<Self, K, T>::Init() {
  if (!dDataObj) InitDate();
}

template <class Self, class K, class T>
void GeneratedConfigTable<Self, K, T>::InitDate() {
  if (dDataObj) return;
  dDataObj.emplace();
  *dDataObj = ParseRows(LoadText(), AssetPath());
}

template <class Self, class K, class T>
auto GeneratedConfigTable<Self, K, T>::GetContentByKey(K key) const -> const Row& {
  return Rows().at(key);
}

template <class Self, class K, class T>
auto GeneratedConfigTable<Self, K, T>::GetContentByKey(std::string_view key) const -> const Row& {
  return GetContentByKey(ParseTableEnum<K>(key));
}

template <class Self, class K, class T>
const std::string& GeneratedConfigTable<Self, K, T>::GetContentByKeyAndType(K key, T type) const {
  return GetContentByKey(key).at(type);
}

template <class Self, class K, class T>
const std::string& GeneratedConfigTable<Self, K, T>::GetContentByKeyAndType(std::string_view key, T type) const {
  return GetContentByKeyAndType(ParseTableEnum<K>(key), type);
}

template <class Self, class K, class T>
std::vector<std::string> GeneratedConfigTable<Self, K, T>::GetContentArr(K key, T type, char separator) const {
  std::vector<std::string> out;
  for (std::string_view piece : config_table_detail::Split(GetContentByKeyAndType(key, type), separator))
    out.emplace_back(piece);
  return out;
}

template <class Self, class K, class T>
auto GeneratedConfigTable<Self, K, T>::ParseRows(std::string_view text, std::string_view source) -> std::map<K, Row> {
  const std::vector<std::string_view> lines = config_table_detail::Split(text, '\n');
  if (lines.size() < kRowCount + 2)
    throw std::runtime_error(std::string(TypeLabel()) + ": " + std::string(source) + " has " +
                             std::to_string(lines.size()) + " lines; " + std::to_string(kRowCount) + " rows need " +
                             std::to_string(kRowCount + 2));
  std::map<K, Row> rows;
  for (size_t k = 0; k < kRowCount; ++k) {
    const std::vector<std::string_view> cells = config_table_detail::Split(lines[k + 2], ',');
    if (cells.size() < kColumnCount)
      throw std::runtime_error(std::string(TypeLabel()) + ": " + std::string(source) + " line " +
                               std::to_string(k + 3) + " (row " + std::string(TableEnumInfo<K>::names[k]) + ") has " +
                               std::to_string(cells.size()) + " cells; " + std::to_string(kColumnCount) + " columns");
    Row row;
    for (size_t c = 0; c < kColumnCount; ++c) row.emplace_hint(row.end(), static_cast<T>(c), std::string(cells[c]));
    rows.emplace_hint(rows.end(), static_cast<K>(k), std::move(row));
  }
  return rows;
}

template <class Self, class K, class T>
std::string GeneratedConfigTable<Self, K, T>::TypeLabel() {
  return "Data" + std::string(Self::kName);
}

template <class Self, class K, class T>
auto GeneratedConfigTable<Self, K, T>::Rows() const -> const std::map<K, Row>& {
  if (!dDataObj) throw std::logic_error(TypeLabel() + " is not loaded");
  return *dDataObj;
}

template <class Self, class K, class T>
std::string GeneratedConfigTable<Self, K, T>::LoadText() {
  // The developer's data folder is never read: the local-data switch is off.
  if (DataManage::GetIsLocalData())
    throw std::logic_error(TypeLabel() + ": reading tables from a developer folder is not supported");
  return ResourceManager::ReadTextFile(AssetPath());
}

// In the table's header: the enums and the class, whose members are compiled only in the table's .cpp file,
// which holds MATCH3_DEFINE_CONFIG_TABLE(Name).
#define MATCH3_DECLARE_CONFIG_TABLE(Name)                                                   \
  MATCH3_TABLE_ENUM(Name##Key, MATCH3_##Name##_KEYS)                                        \
  MATCH3_TABLE_ENUM(Name##Type, MATCH3_##Name##_TYPES)                                      \
  class Data##Name final : public GeneratedConfigTable<Data##Name, Name##Key, Name##Type> { \
   public:                                                                                  \
    static constexpr std::string_view kName = #Name;                                        \
  };                                                                                        \
  extern template class Singleton<Data##Name>;                                              \
  extern template class GeneratedConfigTable<Data##Name, Name##Key, Name##Type>;

#define MATCH3_DEFINE_CONFIG_TABLE(Name) \
  template class Singleton<Data##Name>;  \
  template class GeneratedConfigTable<Data##Name, Name##Key, Name##Type>;
