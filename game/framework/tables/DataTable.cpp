/*
 * Parses tab-separated text into a DataTable, reads its rows through typed getters and writes the
 * table back as text. Analysis takes the field names, then the header lines, then hands each row
 * to AddData, which files it under its first field and records the order in TableIDs; SetData and
 * RemoveData keep those two in step. Adding a row points it back at its table, so a getter that
 * finds no cell can take the table's default before the text is converted. Serialize relies on
 * that fallback when it leaves out cells equal to the default.
 */
#include "game/framework/tables/DataTable.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/Log.h"
#include "game/framework/records/ParseTool.h"

namespace {

// The order must follow the values of DataFieldAssetType: both lookups below cast between index
// and enum, so "Prefab" at index 2 is DataFieldAssetType::Prefab.
constexpr std::array<std::string_view, 5> kAssetTypeNames = {"Data", "LocalizedLanguage", "Prefab", "TableKey",
                                                             "Texture"};

// Cuts at every CR and every LF; the empty pieces stay so that a piece index maps to a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // CR LF counts as two cuts: "a\r\nb" gives "a", "" and "b". Quotes are not considered here, so a
  // quoted cell cannot span lines.
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest after the last cut is always added, so even an empty text gives one piece and
  // Analysis may read pieces[0].
  out.push_back(text.substr(start));
  return out;
}

// Cuts at every TAB outside double quotes; the quotes stay in the cell.
std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> out;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      // Each quote flips the state, which starts afresh on every line. After an unpaired quote the
      // later tabs of that line stay in the cell, until another quote flips it back.
      quoted = !quoted;
    } else if (line[i] == DataTable::c_split && !quoted) {
      out.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(line.substr(start));
  return out;
}

std::runtime_error Error(std::string message) { return std::runtime_error(std::move(message)); }

}  // namespace

std::optional<DataFieldAssetType> DataFieldAssetTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kAssetTypeNames.size(); ++i)
    if (kAssetTypeNames[i] == name) return static_cast<DataFieldAssetType>(i);
  return std::nullopt;
}

std::string_view DataFieldAssetTypeName(DataFieldAssetType type) {
  // at() throws std::out_of_range for an enum value outside the name table.
  return kAssetTypeNames.at(static_cast<size_t>(type));
}

std::optional<std::string> StringFilter(std::string_view text) {
  if (text.empty() || text == "Null" || text == "null" || text == "NULL" || text == "nu11" || text == "none" ||
      text == "nil")
    return std::nullopt;
  return std::string(text);
}

// ---------------------------------------------------------------------------------------------------------
// SingleData

const std::string* SingleData::Find(std::string_view field) const {
  auto it = cells_.find(field);
  return it == cells_.end() ? nullptr : &it->second;
}

bool SingleData::Erase(std::string_view field) {
  auto it = cells_.find(field);
  if (it == cells_.end()) return false;
  cells_.erase(it);
  return true;
}

// How one getter words its errors.
struct SingleData::Getter {
  std::string_view prefix;    // failure message prefix
  std::string_view keyLabel;  // between the table name and the field
  bool formA;                 // missing-value message form
  bool content;               // the failure message quotes the converted text
};

const std::string& SingleData::ValueOrDefault(const Getter& g, std::string_view key) const {
  // A stored cell wins even if its text is empty; the default applies only when the row has no
  // entry for the field. The returned reference points into the row or into the table's default
  // map and lasts as long as that entry.
  if (const std::string* cell = Find(key)) return *cell;
  const std::string tableName = data ? data->m_tableName : std::string();
  // A row without a table has no defaults and goes straight to the error, with an empty table
  // name.
  if (data) {
    if (auto it = data->m_defaultValue.find(key); it != data->m_defaultValue.end()) return it->second;
  }
  if (g.formA)
    throw Error("Don't Exist Value or DefaultValue TableName is :->" + tableName + "<- key : ->" + std::string(key) +
                "<-  singleDataName : ->" + m_SingleDataKey + "<-");
  throw Error("Don't Exist Value or DefaultValue by ->" + std::string(key) + "<- TableName is : ->" + tableName +
              "<- singleDataName : ->" + m_SingleDataKey + "<-");
}

template <class F>
auto SingleData::Convert(const Getter& g, std::string_view key, F&& convert) const {
  // Stays outside the try block, so the missing-value error reaches the caller in its own wording,
  // without the getter's prefix. A default's text is converted just like a cell's, so a malformed
  // default fails below under the same message as a malformed cell.
  const std::string& text = ValueOrDefault(g, key);
  try {
    return convert(text);
  } catch (const std::exception& e) {
    std::string msg = std::string(g.prefix) + (data ? data->m_tableName : std::string()) + std::string(g.keyLabel) +
                      std::string(key) + "<-  singleDataName : ->" + m_SingleDataKey;
    if (g.content) msg += "<- content: ->" + text;
    msg += "<- \n";
    msg += e.what();
    throw Error(std::move(msg));
  }
}

int SingleData::GetInt(std::string_view key) const {
  static constexpr Getter g{"SingleData GetInt Error TableName is :->", "<- key : ->", true, true};
  return Convert(g, key, [](const std::string& s) { return ParseTool::ParseInt(s); });
}

std::vector<int> SingleData::GetIntArray(std::string_view key) const {
  static constexpr Getter g{"SingleData GetIntArray Error TableName is :->", "<- key : ->", true, true};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2IntArray(s); });
}

float SingleData::GetFloat(std::string_view key) const {
  static constexpr Getter g{"SingleData GetFloat Error TableName is :->", "<- key :->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::ParseFloat(s); });
}

std::vector<float> SingleData::GetFloatArray(std::string_view key) const {
  static constexpr Getter g{"SingleData GetFloatArray Error TableName is :->", "<- key :->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2FloatArray(s); });
}

bool SingleData::GetBool(std::string_view key) const {
  static constexpr Getter g{"SingleData GetBool Error TableName is :->", "<- key->", false, true};
  return Convert(g, key, [](const std::string& s) { return ParseTool::ParseBool(s); });
}

std::vector<bool> SingleData::GetBoolArray(std::string_view key) const {
  static constexpr Getter g{"SingleData GetBoolArray Error TableName is :->", "<- key :->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2BoolArray(s); });
}

std::optional<std::string> SingleData::GetString(std::string_view key) const {
  static constexpr Getter g{"SingleData GetString Error TableName is :->", "<- key->", false, false};
  // A cell that reads "Null" gives nullopt and does not fall back to the default, because the cell
  // exists. A field with neither cell nor default still throws.
  return Convert(g, key, [](const std::string& s) { return StringFilter(s); });
}

std::vector<std::string> SingleData::GetStringArray(std::string_view key) const {
  static constexpr Getter g{"SingleData GetStringArray Error TableName is :->", "<- key->", false, false};
  // StringFilter is not applied here: a cell that reads "Null" goes to ParseTool as it stands.
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2StringArray(s); });
}

engine::Vec2 SingleData::GetVector2(std::string_view key) const {
  static constexpr Getter g{"SingleData GetVector2 Error TableName is :->", "<- key->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2Vector2(s); });
}

std::vector<engine::Vec2> SingleData::GetVector2Array(std::string_view key) const {
  static constexpr Getter g{"SingleData GetVector2Array Error TableName is :->", "<- key->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2Vector2Array(s); });
}

engine::Vec3 SingleData::GetVector3(std::string_view key) const {
  static constexpr Getter g{"SingleData GetVector3 Error TableName is :->", "<- key->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2Vector3(s); });
}

std::vector<engine::Vec3> SingleData::GetVector3Array(std::string_view key) const {
  static constexpr Getter g{"SingleData GetVector3Array Error TableName is :->", "<- key->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2Vector3Array(s); });
}

engine::Color SingleData::GetColor(std::string_view key) const {
  static constexpr Getter g{"SingleData GetColor Error TableName is :->", "<- key->", false, false};
  return Convert(g, key, [](const std::string& s) { return ParseTool::String2Color(s); });
}

// ---------------------------------------------------------------------------------------------------------
// DataTable

const SingleData* DataTable::GetLineFromKey(std::string_view key) const {
  auto it = rows_.find(key);
  return it == rows_.end() ? nullptr : &it->second;
}

const std::string* DataTable::MainKeyOf(const SingleData& row) const {
  // Null both when the table has no fields yet and when the row holds no cell for the first one;
  // AddData and SetData turn either case into an error.
  return TableKeys.empty() ? nullptr : row.Find(TableKeys.front());
}

void DataTable::AddData(SingleData row) {
  const std::string* key = MainKeyOf(row);
  if (!key) throw Error("Add SingleData fail! The dataTable dont have MainKey!");
  // key points into the row's own cells, so the text is copied before the row is moved away.
  std::string id = *key;
  if (rows_.count(id)) throw Error("Add SingleData fail! The dataTable already has a row with MainKey ->" + id + "<-");
  row.m_SingleDataKey = id;
  // A row may have been built without a table or for another one; getters need this pointer for
  // defaults and for the table name in errors.
  row.data = this;
  rows_.emplace(id, std::move(row));
  TableIDs.push_back(std::move(id));
}

void DataTable::SetData(SingleData row) {
  const std::string* key = MainKeyOf(row);
  if (!key) throw Error("Add SingleData fail! The dataTable dont have MainKeyKey!");
  std::string id = *key;
  row.data = this;
  if (auto it = rows_.find(id); it != rows_.end()) {
    // The new row replaces the old one whole, with no merging of cells. TableIDs is left alone, so
    // the row keeps its place in the order.
    it->second = std::move(row);
    return;
  }
  rows_.emplace(id, std::move(row));
  TableIDs.push_back(std::move(id));
}

void DataTable::RemoveData(std::string_view key) {
  auto it = rows_.find(key);
  if (it == rows_.end())
    throw Error("RemoveData fail! The dataTable has no row with MainKey ->" + std::string(key) + "<-");
  rows_.erase(it);
  // The id must go together with the row, since TableIDs drives PreLoad and the output of
  // Serialize; the other ids keep their order.
  std::erase(TableIDs, key);
}

FieldType DataTable::GetFieldType(std::string_view field) const {
  // The main key is text whatever m_tableTypes holds, and a field without an entry counts as
  // String too.
  if (IsMainKey(field)) return FieldType::String;
  auto it = m_tableTypes.find(field);
  return it == m_tableTypes.end() ? FieldType::String : it->second;
}

void DataTable::SetFieldType(std::string_view field, FieldType type, std::optional<std::string> enumType) {
  if (IsMainKey(field)) return;
  m_tableTypes.insert_or_assign(std::string(field), type);
  // Leaving out enumType keeps an enum name recorded earlier for the field.
  if (enumType) m_tableEnumTypes.insert_or_assign(std::string(field), std::move(*enumType));
}

namespace {
std::optional<std::string> Lookup(const std::map<std::string, std::string, std::less<>>& m, std::string_view k) {
  auto it = m.find(k);
  if (it == m.end()) return std::nullopt;
  return it->second;
}
}  // namespace

std::optional<std::string> DataTable::GetEnumType(std::string_view field) const {
  return Lookup(m_tableEnumTypes, field);
}
std::optional<std::string> DataTable::GetDefault(std::string_view field) const { return Lookup(m_defaultValue, field); }
std::optional<std::string> DataTable::GetNote(std::string_view field) const { return Lookup(m_noteValue, field); }

void DataTable::SetDefault(std::string_view field, std::string text) {
  m_defaultValue.insert_or_assign(std::string(field), std::move(text));
}

void DataTable::SetNote(std::string_view field, std::string text) {
  m_noteValue.insert_or_assign(std::string(field), std::move(text));
}

// ---------------------------------------------------------------------------------------------------------
// Parsing

std::unique_ptr<DataTable> DataTable::Analysis(std::string_view text) {
  auto table = std::make_unique<DataTable>();
  DataTable& t = *table;
  // These locals live outside the try block so that the final catch can say where parsing stopped.
  // Only the row loop sets column, rowKey and fieldName, so a header error reports column 0 and
  // empty names.
  std::string_view phase;
  size_t piece = 0;
  size_t column = 0;
  std::string rowKey;
  std::string fieldName;
  try {
    const std::vector<std::string_view> pieces = SplitLines(text);

    phase = "解析Key";
    for (std::string_view cell : SplitCells(pieces[0])) {
      // A trailing tab on the name line gives an empty cell, which adds no field.
      if (cell.empty()) continue;
      // Rows store cells by field name, so a second column of the same name would overwrite the
      // first.
      for (const std::string& k : t.TableKeys)
        if (k == cell) throw Error("duplicate field name ->" + std::string(cell) + "<-");
      t.TableKeys.emplace_back(cell);
    }
    const size_t fields = t.TableKeys.size();

    // Header lines, until the first line that is not one.
    bool typeLineSeen = false;
    for (piece = 1; piece < pieces.size(); ++piece) {
      // Skips blank lines as well as the empty piece between the CR and LF of each line end.
      if (pieces[piece].empty()) continue;
      const std::vector<std::string_view> cells = SplitCells(pieces[piece]);
      const std::string_view first = cells[0];
      if (first == c_noteTableTitle || first == c_defaultValueTableTitle) {
        const bool note = first == c_noteTableTitle;
        phase = note ? "解析注释" : "解析默认值";
        auto& target = note ? t.m_noteValue : t.m_defaultValue;
        target.clear();  // a later line replaces the earlier one
        // Index 0 is included, so the title itself is stored under the main key field. Cells
        // beyond the last field are dropped, and empty ones leave no entry.
        for (size_t i = 0; i < cells.size() && i < fields; ++i)
          if (!cells[i].empty()) target.insert_or_assign(t.TableKeys[i], std::string(cells[i]));
      } else if (first == c_fieldTypeTableTitle) {
        phase = "解析类型";
        // Starts at 1 because column 0 holds the title "type"; the main key never gets a type.
        for (size_t i = 1; i < cells.size() && i < fields; ++i) {
          const std::string_view cell = cells[i];
          if (cell.empty()) continue;
          try {
            // Enum and asset types are added, never replaced, so a table is typed once.
            if (typeLineSeen) throw Error("a table has only one type line");
            // A cell reads type, then optionally '|' and an enum name, then optionally '&' and an
            // asset type. For "X|Color&Texture" amp is 7, typePart is "X|Color", bar is 1, the
            // enum name is "Color" and the asset type is Texture. Without a '&', amp is npos and
            // substr keeps the whole cell.
            const size_t amp = cell.find(c_DataFieldAssetTypeSplit);
            const std::string_view typePart = cell.substr(0, amp);
            const size_t bar = typePart.find(c_EnumSplit);
            const std::string_view typeName = typePart.substr(0, bar);
            const auto type = FieldTypeFromName(typeName);
            if (!type) throw Error("Requested value '" + std::string(typeName) + "' was not found in FieldType.");
            DataFieldAssetType asset = DataFieldAssetType::Data;
            if (amp != std::string_view::npos) {
              const std::string_view assetName = cell.substr(amp + 1);
              const auto parsed = DataFieldAssetTypeFromName(assetName);
              if (!parsed)
                throw Error("Requested value '" + std::string(assetName) + "' was not found in DataFieldAssetType.");
              asset = *parsed;
            }
            const std::string& field = t.TableKeys[i];
            if (t.m_fieldAssetTypes.count(field)) throw Error("field ->" + field + "<- is already typed");
            t.m_tableTypes.insert_or_assign(field, *type);
            if (bar != std::string_view::npos) {
              const std::string_view rest = typePart.substr(bar + 1);
              // Only the text up to a further '|' is kept: "X|A|B" records "A".
              t.m_tableEnumTypes.emplace(field, std::string(rest.substr(0, rest.find(c_EnumSplit))));
            }
            t.m_fieldAssetTypes.emplace(field, asset);
          } catch (const std::exception& e) {
            throw Error("AnalysisFieldType Exception: " + std::string(cell) + "\n" + e.what());
          }
        }
        // Set even when the line had no typed cells. The check above runs per non-empty cell, so a
        // second type line holding only its title passes.
        typeLineSeen = true;
      } else {
        // piece stays on this line, and the loop below starts from it. From here on a line
        // starting with "note", "default" or "type" is an ordinary row.
        break;  // the first row
      }
    }

    phase = "解析正文";
    t.TableIDs.clear();
    for (; piece < pieces.size(); ++piece) {
      if (pieces[piece].empty()) continue;
      const std::vector<std::string_view> cells = SplitCells(pieces[piece]);
      SingleData row(&t);
      rowKey = std::string(cells[0]);
      for (size_t j = 0; j < fields; ++j) {
        column = j;
        fieldName = t.TableKeys[j];
        // A row must reach the last field, if only with empty cells: with three fields "a\tb"
        // fails at column 2, while "a\tb\t" passes. Cells past the last field are ignored.
        if (j >= cells.size())
          throw Error("the row has " + std::to_string(cells.size()) + " cells; field ->" + fieldName + "<- has none");
        // An empty cell is not stored, which is what makes the getters fall back to the default.
        if (!cells[j].empty()) row.Set(fieldName, std::string(cells[j]));
      }
      // Throws for a repeated key and for a line whose first cell is empty, so one such row
      // rejects the whole table.
      t.AddData(std::move(row));
    }
  } catch (const std::exception& e) {
    // With CR LF line ends each line takes two pieces, so half the piece index is the line counted
    // from zero: the third line is piece 4 and is reported as 2.
    throw Error("DataTable Analysis Error: 错误位置：" + std::string(phase) + " 行:" + std::to_string(piece / 2) +
                " 列：" + std::to_string(column) + " key:->" + rowKey + "<- PropertyName：->" + fieldName + "<-\n" +
                e.what());
  }
  // Only the pointer moves; the table stays at its address, so the data pointers of its rows
  // remain valid.
  return table;
}

// ---------------------------------------------------------------------------------------------------------
// Writing

std::string DataTable::Serialize(const DataTable& table) {
  const auto& keys = table.TableKeys;
  std::string out;
  auto endLine = [&] { out += c_newline; };
  auto joinNames = [&] {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i) out += c_split;
      out += keys[i];
    }
  };

  joinNames();
  endLine();

  engine::LogMessage("type count " + std::to_string(table.m_tableTypes.size()));
  // The title is written even when no field is typed; Analysis accepts such a line and records
  // nothing from it.
  out += c_fieldTypeTableTitle;
  if (!table.m_tableTypes.empty()) {
    for (size_t i = 1; i < keys.size(); ++i) {
      out += c_split;
      auto type = table.m_tableTypes.find(keys[i]);
      // Once one field has a type, the untyped ones are written as String to keep the columns
      // aligned, so they come back explicitly typed.
      out += FieldTypeName(type == table.m_tableTypes.end() ? FieldType::String : type->second);
      if (type != table.m_tableTypes.end()) {
        if (auto e = table.m_tableEnumTypes.find(keys[i]); e != table.m_tableEnumTypes.end()) {
          out += c_EnumSplit;
          out += e->second;
        }
      }
      // The Data asset type is left out because Analysis assumes it when a cell has no '&'.
      if (auto a = table.m_fieldAssetTypes.find(keys[i]);
          a != table.m_fieldAssetTypes.end() && a->second != DataFieldAssetType::Data) {
        out += c_DataFieldAssetTypeSplit;
        out += DataFieldAssetTypeName(a->second);
      }
    }
  }
  endLine();

  auto writeHeader = [&](std::string_view title, const std::map<std::string, std::string, std::less<>>& values) {
    out += title;
    if (!values.empty()) {
      // The title fills column 0, and a field without a value still gets its tab: with fields id,
      // a, b and only a note "x" on b, the line is "note\t\tx".
      for (size_t i = 1; i < keys.size(); ++i) {
        out += c_split;
        if (auto it = values.find(keys[i]); it != values.end()) out += it->second;
      }
    }
    endLine();
  };
  writeHeader(c_noteTableTitle, table.m_noteValue);
  writeHeader(c_defaultValueTableTitle, table.m_defaultValue);

  // TableIDs gives the order in which rows were added, where the row map would give them sorted by
  // key.
  for (const std::string& id : table.TableIDs) {
    const SingleData* row = table.GetLineFromKey(id);
    // TableIDs is public and may hold an id that has no row.
    if (!row) continue;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i) out += c_split;
      const std::string* cell = row->Find(keys[i]);
      const auto def = table.m_defaultValue.find(keys[i]);
      // With default "5" a cell "5" is written empty and a cell "7" in full. After reading back,
      // the getters give the same values, but Find and Contains no longer see the omitted cell.
      if (cell && !(def != table.m_defaultValue.end() && def->second == *cell)) out += *cell;
    }
    endLine();
  }
  return out;
}
