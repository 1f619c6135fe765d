/*
 * Turns one step of a guide document into plain fields and a grid of cell texts. InitGuide finds
 * the step by name, reads its numbers and panel text through ReadInt and TextOf, then fills the
 * grid for the step types that use it. Each missing or malformed value ends in a GuideFileError
 * carrying the path of the key. Cell then answers lookups in board coordinates.
 */
#include "game/level/GuideData.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Json.h"
#include "game/framework/tables/DataManage.h"

namespace {

// A number's decimal text, or a string as it stands; nullopt for any other kind of value.
std::optional<std::string> TextOf(const engine::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// The where argument is the path of the enclosing object, so the error tells which level of the
// document lacks the key. The returned reference points into the document and lives no longer than
// it.
const engine::Json& Member(const engine::Json& obj, const char* key, const std::string& where) {
  if (!obj.is_object() || !obj.contains(key)) throw GuideFileError(where + ": \"" + key + "\" is missing");
  return obj[key];
}

}  // namespace

// The whole text must be consumed: "12" and 12 both give 12, while "12a", "3.5", 1.0, an empty
// string and a value too large for int all throw.
int GuideData::ReadInt(const engine::Json& value, const std::string& where) {
  const std::optional<std::string> text = TextOf(value);
  int out = 0;
  if (text && !text->empty()) {
    const char* first = text->data();
    const char* last = first + text->size();
    const auto [end, ec] = std::from_chars(first, last, out);
    if (ec == std::errc() && end == last) return out;
  }
  throw GuideFileError(where + " is not an integer");
}

void GuideData::InitGuide(int step, const engine::Json& doc) {
  const DataManage& size = DataManage::Instance();
  InitGuide(step, doc, size.GribHeight, size.GribWidth);
}

// Fields are written as they are read, so after a throw the object may hold a mix of this step and
// the one before.
void GuideData::InitGuide(int step, const engine::Json& doc, int height, int width) {
  const std::string name = "Step" + std::to_string(step);
  const engine::Json& s = Member(Member(doc, "GuideList", "guide"), name.c_str(), "GuideList");
  const std::string at = "GuideList." + name;
  guideType = ReadInt(Member(s, "GuideType", at), at + ".GuideType");
  showPanel = ReadInt(Member(s, "ShowPanel", at), at + ".ShowPanel") == 1;
  const engine::Json& text = Member(s, "PanelText", at);
  const std::optional<std::string> panel = TextOf(text);
  if (!panel) throw GuideFileError(at + ".PanelText is not a text");
  panelText = *panel;
  panelPos = {static_cast<float>(ReadInt(Member(s, "PanelPosX", at), at + ".PanelPosX")),
              static_cast<float>(ReadInt(Member(s, "PanelPosY", at), at + ".PanelPosY"))};
  // Sized before the type check, so a step without cells still gets a blank grid and keeps no
  // marks from an earlier step.
  candyObj.assign(static_cast<size_t>(std::max(height, 0)),
                  std::vector<std::string>(static_cast<size_t>(std::max(width, 0))));
  if (!HasCells(guideType)) return;
  const engine::Json& rows = Member(s, "GuideCandy", at);
  const std::string grid = at + ".GuideCandy";
  // Extra rows or cells are accepted and ignored; only too few is an error.
  if (!rows.is_array() || rows.size() < static_cast<size_t>(height))
    throw GuideFileError(grid + " does not hold " + std::to_string(height) + " rows");
  // Rows are flipped while copying: on a board 9 rows high, file row 0 lands in candyObj[8] and
  // file row 8 in candyObj[0].
  for (int r = 0; r < height; ++r) {
    const engine::Json& row = rows[static_cast<size_t>(r)];
    const std::string rowAt = grid + "[" + std::to_string(r) + "]";
    if (!row.is_array() || row.size() < static_cast<size_t>(width))
      throw GuideFileError(rowAt + " does not hold " + std::to_string(width) + " cells");
    for (int c = 0; c < width; ++c) {
      const std::optional<std::string> cell = TextOf(row[static_cast<size_t>(c)]);
      if (!cell) throw GuideFileError(rowAt + "[" + std::to_string(c) + "] is not a text or a number");
      // The file lists the top row first.
      candyObj[static_cast<size_t>(height - 1 - r)][static_cast<size_t>(c)] = *cell;
    }
  }
}

const std::string& GuideData::Cell(int row, int col) const {
  // Static, so the reference returned for a cell outside the grid stays valid after the call.
  static const std::string kNone;
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= candyObj.size() ||
      static_cast<size_t>(col) >= candyObj[static_cast<size_t>(row)].size())
    return kNone;
  return candyObj[static_cast<size_t>(row)][static_cast<size_t>(col)];
}
