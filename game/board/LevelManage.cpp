/*
 * Reads a level file, checks it and publishes it as the fields the board is built from.
 * LoadLevelData works in two phases: it parses and validates into locals, where a problem goes
 * through Fail and throws LevelLoadError, and only then overwrites the fields and the board size
 * in DataManage. The text comes from the developer folder or the shipped assets, depending on
 * BoardIsEditor. In normal mode a refill list is read as well, which HandOutYuliu then gives out
 * column by column.
 */
#include "game/board/LevelManage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "game/board/GameManage.h"
#include "game/framework/tables/DataManage.h"
#include "game/gamedata/ConfigTables.h"

namespace {

constexpr const char* kLevelFolder = "Data/Level/lv";
constexpr const char* kDifficultFolder = "Data/DifficultLevel/lv";
constexpr const char* kRefillFolder = "Data/CandyList/lv";

// Never returns, so callers can use the value they have just checked without an else branch.
[[noreturn]] void Fail(const std::string& source, const std::string& key, const std::string& what) {
  throw LevelLoadError(source + ": " + key + ": " + what);
}

// The result is a reference into j, so j must outlive it. An empty path means the top level of the
// document; with path "Objective" and name "imove" the error names "Objective.imove".
const engine::Json& Member(const engine::Json& j, const char* name, const std::string& source,
                           const std::string& path) {
  if (!j.is_object()) Fail(source, path, "is not an object");
  auto it = j.find(name);
  if (it == j.end()) Fail(source, path.empty() ? name : path + "." + name, "missing");
  return *it;
}

// Requires an integer in the JSON itself: 3.0 is refused, as is "3".
int Integer(const engine::Json& j, const char* name, const std::string& source, const std::string& path = {}) {
  const engine::Json& v = Member(j, name, source, path);
  if (!v.is_number_integer()) Fail(source, path.empty() ? name : path + "." + name, "is not an integer");
  return v.get<int>();
}

engine::Json Parse(const std::string& text, const std::string& source) {
  // The last argument turns parse exceptions off, so bad syntax comes back as a discarded value
  // and can be reported with the file's name.
  engine::Json doc = engine::Json::parse(text, nullptr, false);
  if (doc.is_discarded()) Fail(source, "(file)", "is not JSON");
  if (!doc.is_object()) Fail(source, "(file)", "is not a JSON object");
  return doc;
}

// A layer array of `height` rows of `width` strings, flipped so that row 0 is the file's last row.
LevelManage::CodeGrid ReadGrid(const engine::Json& layer, int width, int height, const std::string& source,
                               const std::string& path) {
  if (!layer.is_array()) Fail(source, path, "is not an array");
  // Only too few rows are an error. Surplus rows at the end are ignored, so row 0 then comes from
  // file row height - 1. Checking before the grid is allocated keeps an absurd height in the file
  // from reserving memory.
  if (static_cast<int>(layer.size()) < height)
    Fail(source, path, "has " + std::to_string(layer.size()) + " rows; the board has " + std::to_string(height));
  // A row is sized only once the file has shown it holds that many cells.
  LevelManage::CodeGrid grid(static_cast<size_t>(height));
  for (int i = 0; i < height; ++i) {
    const engine::Json& row = layer[static_cast<size_t>(i)];
    const std::string rowPath = path + "[" + std::to_string(i) + "]";
    if (!row.is_array()) Fail(source, rowPath, "is not an array");
    if (static_cast<int>(row.size()) < width)
      Fail(source, rowPath, "has " + std::to_string(row.size()) + " cells; the board has " + std::to_string(width));
    // With height 9, file row 0 lands in grid row 8 and file row 8 in grid row 0.
    grid[static_cast<size_t>(height - 1 - i)].resize(static_cast<size_t>(width));
    for (int j = 0; j < width; ++j) {
      const engine::Json& cell = row[static_cast<size_t>(j)];
      if (!cell.is_string()) Fail(source, rowPath + "[" + std::to_string(j) + "]", "is not a string");
      grid[static_cast<size_t>(height - 1 - i)][static_cast<size_t>(j)] = cell.get<std::string>();
    }
  }
  return grid;
}

// Whether a floor key makes its cell a hole (an unknown key is an error of the level).
bool IsHoleKey(const std::string& key, const std::string& source, const std::string& path) {
  const std::optional<GameFloorKey> row = TableEnumFromName<GameFloorKey>(key);
  if (!row) Fail(source, path, "floor kind \"" + key + "\" is not in the floor table");
  return DataGameFloor::Instance().GetContentByKeyAndType(*row, GameFloorType::isnull) == "Y";
}

// The keys are usable whether or not a file was found, while doc holds a document only when found
// is true.
struct RefillList {
  LevelManage::CodeGrid keys;
  engine::Json doc;
  bool found = false;
};

std::optional<std::string> DevText(const std::string& folder, const char* sub, int level) {
  const std::filesystem::path file = std::filesystem::path(folder) / sub / ("lv" + std::to_string(level) + ".txt");
  return engine::Current().storage().ReadText(file);
}

// Checks the folder again besides the board's flag, so callers may dereference DevFolder() when
// this is true.
bool BoardIsEditor() {
  GameManage* board = GameManage::Instance();
  return board && board->isEditor && LevelManage::DevFolder().has_value();
}

RefillList ReadRefill(int level, int width, int height) {
  RefillList out;
  // Starts with "@" in each cell, which is the result when the level has no refill file. A file
  // that exists but is malformed still throws.
  out.keys.assign(static_cast<size_t>(height), std::vector<std::string>(static_cast<size_t>(width), "@"));
  std::optional<std::string> text;
  std::string source = kRefillFolder + std::to_string(level);
  if (BoardIsEditor()) {
    source = *LevelManage::DevFolder() + "/CandyList/lv" + std::to_string(level) + ".txt";
    // A refill file absent from the developer folder is not looked up among the shipped assets;
    // the list stays at "@".
    text = DevText(*LevelManage::DevFolder(), "CandyList", level);
  } else if (auto asset = engine::Current().assets().LoadText(source)) {
    text = asset->text;
  }
  if (!text) return out;
  out.doc = Parse(*text, source);
  out.keys = ReadGrid(Member(out.doc, "candy", source, {}), width, height, source, "candy");
  out.found = true;
  return out;
}

}  // namespace

// An empty setting counts as no folder, and builds without MATCH3_DEV_TOOLS do not read the
// setting at all.
std::optional<std::string> LevelManage::DevFolder() {
#if MATCH3_DEV_TOOLS
  const std::string folder = engine::Current().settings().GetString(kDevFolderKey);
  if (!folder.empty()) return folder;
#endif
  return std::nullopt;
}

// Skips i separators and copies up to the next one. For "A#3#H" and i = 1, start moves to 2, the
// next '#' is at 3, and the result is "3". An empty field and an absent one both give an empty
// string; FieldCount tells them apart.
std::string LevelManage::Field(std::string_view code, size_t i) {
  size_t start = 0;
  for (size_t n = 0; n < i; ++n) {
    const size_t hash = code.find('#', start);
    if (hash == std::string_view::npos) return {};
    start = hash + 1;
  }
  const size_t end = code.find('#', start);
  return std::string(code.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// Counts separators plus one, so an empty code still has one field.
size_t LevelManage::FieldCount(std::string_view code) {
  size_t n = 1;
  for (char c : code) n += c == '#';
  return n;
}

// Qualifies levels from 102 on, except 126, 176 and those whose last two digits are 01 or 51. So
// 102 passes, while 151 and 201 do not.
bool LevelManage::GetSutong(int level) {
  return level >= 102 && level != 126 && level != 176 && level % 100 != 1 && level % 100 != 51;
}

// The table is indexed by key count (4 to 6), then by losses capped at 3, then by key position.
// Five keys, 7 losses and k = 3 read kWeights[1][2][3], which is 40.
std::optional<int> LevelManage::DifficultWeight(size_t keys, int loseNum, size_t k) {
  static constexpr std::array<std::array<std::array<int, 6>, 3>, 3> kWeights{{
      {{{120, 120, 80, 80}, {145, 145, 50, 50}, {155, 155, 55, 55}}},
      {{{150, 150, 150, 50, 50}, {130, 130, 130, 55, 55}, {160, 160, 100, 40, 40}}},
      {{{115, 115, 115, 80, 80, 80}, {150, 150, 150, 60, 60, 60}, {160, 160, 160, 40, 40, 40}}},
  }};
  // Rows for fewer than six keys are padded with zeros, and the k >= keys test keeps that padding
  // from being returned as a weight. The loseNum test also keeps the column below from going
  // negative.
  if (loseNum < 1 || keys < 4 || keys > 6 || k >= keys) return std::nullopt;
  const size_t column = static_cast<size_t>(std::min(loseNum, 3) - 1);
  return kWeights[keys - 4][column][k];
}

// Fills source before reading, so that a failure names the file that was tried. A level missing
// from the developer folder is an error and does not fall back to the shipped one.
std::string LevelManage::ReadLevelText(int level, bool isDifficultLevel, std::string& source) const {
  if (BoardIsEditor()) {
    const char* sub = isDifficultLevel ? "DifficultLevel" : "Level";
    source = *DevFolder() + "/" + sub + "/lv" + std::to_string(level) + ".txt";
    auto text = DevText(*DevFolder(), sub, level);
    if (!text) Fail(source, "(file)", "missing");
    return *text;
  }
  source = (isDifficultLevel ? kDifficultFolder : kLevelFolder) + std::to_string(level);
  auto asset = engine::Current().assets().LoadText(source);
  if (!asset) Fail(source, "(file)", "missing");
  return asset->text;
}

void LevelManage::LoadLevelData(int level, int loseNum, bool isDifficultLevel) {
  engine::LogMessage("关卡 === lv" + std::to_string(level));

  // Everything is read and checked first, so a broken file changes nothing.
  std::string source;
  // Parse takes source by reference, so it sees the name ReadLevelText has filled in, whichever
  // argument is evaluated first.
  engine::Json doc = Parse(ReadLevelText(level, isDifficultLevel, source), source);

  // This and the other Member results point into doc, so doc may be moved away only after their
  // last use.
  const engine::Json& objective = Member(doc, "Objective", source, {});
  const int move = Integer(objective, "imove", source, "Objective");
  const int levelType = Integer(objective, "levelTpye", source, "Objective");
  const engine::Json& targets = Member(objective, "target", source, "Objective");
  if (!targets.is_array()) Fail(source, "Objective.target", "is not an array");
  std::optional<LevelObject> newTarget;
  // Checks each entry but keeps only the last one visited: [{"A":10},{"B":5}] leaves B with 5.
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string path = "Objective.target[" + std::to_string(i) + "]";
    if (!targets[i].is_object()) Fail(source, path, "is not an object");
    for (auto it = targets[i].begin(); it != targets[i].end(); ++it) {
      if (!it.value().is_number_integer()) Fail(source, path + "." + it.key(), "is not an integer");
      newTarget = LevelObject{it.key(), it.value().get<int>()};
    }
  }
  const int collectIndex = Integer(doc, "iDownCollectIndex", source);
  const int score1 = Integer(doc, "levelMasteryScore1", source);
  const int score2 = Integer(doc, "levelMasteryScore2", source);
  const int score3 = Integer(doc, "levelMasteryScore3", source);

  const engine::Json& spawn = Member(doc, "gemSpawnChance", source, {});
  if (!spawn.is_object()) Fail(source, "gemSpawnChance", "is not an object");
  if (spawn.empty()) Fail(source, "gemSpawnChance", "is empty: no candy could ever be drawn");
  std::vector<LevelObject> weights;
  int64_t total = 0, largest = 0;
  for (auto it = spawn.begin(); it != spawn.end(); ++it) {
    if (!it.value().is_number_integer()) Fail(source, "gemSpawnChance." + it.key(), "is not an integer");
    const int64_t weight = it.value().get<int64_t>();
    if (weight < 0) Fail(source, "gemSpawnChance." + it.key(), "is negative");
    // Capping a weight at one more than the int maximum keeps the 64-bit sum from overflowing, and
    // still leaves it large enough to fail the limit below.
    const int64_t counted = std::min<int64_t>(weight, std::numeric_limits<int>::max() + int64_t{1});
    total += counted;
    largest = std::max(largest, counted);
    // The narrowing to int matters only for weights that fit, because a larger one makes the total
    // fail before anything is committed.
    weights.push_back({it.key(), it.value().get<int>()});
  }
  // A draw sums the weights in an int, and the fast-player adjustment may add a copy of one of them.
  if (total + largest > std::numeric_limits<int>::max())
    Fail(source, "gemSpawnChance",
         "the weights add up to more than " + std::to_string(std::numeric_limits<int>::max()));
  if (isDifficultLevel)
    for (size_t k = 0; k < weights.size(); ++k)
      if (auto w = DifficultWeight(weights.size(), loseNum, k)) weights[k].value = *w;

  const engine::Json& board = Member(doc, "board", source, {});
  const engine::Json& visible = Member(board, "visibleSize", source, "board");
  const int width = Integer(visible, "width", source, "board.visibleSize");
  const int height = Integer(visible, "height", source, "board.visibleSize");
  // Must come before the grids are read, since the size is cast to size_t and used for allocation
  // there.
  if (width < 1 || height < 1) Fail(source, "board.visibleSize", "is not a board size");
  auto grid = [&](const char* name) {
    return ReadGrid(Member(board, name, source, "board"), width, height, source, std::string("board.") + name);
  };
  CodeGrid newFloor = grid("floor"), newTop = grid("top"), newObj = grid("obj"), newDown = grid("down"),
           newChuansong = grid("chuansong"), newCollect = grid("collect");
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const auto R = static_cast<size_t>(r), C = static_cast<size_t>(c);
      // Turns the row back into the file's numbering for the message: with height 9, grid row 0 is
      // reported as row 8.
      const std::string cell = "[" + std::to_string(height - 1 - r) + "][" + std::to_string(c) + "]";
      // Holes may carry any obj code. Other cells need three fields, because the skill is read
      // from field 2. An unknown floor key throws here too.
      if (IsHoleKey(GetFloorKeyByID(newFloor[R][C]), source, "board.floor" + cell)) continue;
      if (FieldCount(newObj[R][C]) < 3)
        Fail(source, "board.obj" + cell, "\"" + newObj[R][C] + "\" has fewer than three fields");
    }
  }
  std::optional<RefillList> refill;
  // Read before the commit, so that a broken refill file also leaves the current level's fields
  // untouched.
  if (!isDifficultLevel) refill = ReadRefill(level, width, height);

  // Commit.
  iLevelIndex = level;
  // Moving doc keeps the parsed document without copying it. No further check of the file's
  // content follows.
  dJsonData = std::make_unique<engine::Json>(std::move(doc));
  iMove = move;
  iLevelType = levelType;
  if (newTarget) target = *newTarget;
  iDownCollectIndex = collectIndex;
  levelMasteryScore1 = score1;
  levelMasteryScore2 = score2;
  levelMasteryScore3 = score3;
  gemSpawnChance = std::move(weights);

  isSutong = false;
  GameManage* hooks = GameManage::Instance();
  // Both must agree: the hook, which is false on a board without a turn loop, and the static test
  // of the level number.
  if (hooks && hooks->GetSutong() && GetSutong(level)) {
    if (gemSpawnChance.size() == 4) {
      // Finds the first of A to F the level does not spawn yet. Four entries can erase at most
      // four of the six names, so front() below has an element.
      std::vector<std::string> colours{"A", "B", "C", "D", "E", "F"};
      // The new colour takes the weight of the last listed key found among A to F; 10 applies only
      // if none is. Keys A, B, C, D with D at 80 add E at 80.
      int remembered = 10;
      for (const LevelObject& o : gemSpawnChance) {
        if (auto it = std::find(colours.begin(), colours.end(), o.key); it != colours.end()) {
          colours.erase(it);
          remembered = o.value;
        }
      }
      gemSpawnChance.push_back({colours.front(), remembered});
      iMove += 3;
      isSutong = true;
    } else if (gemSpawnChance.size() == 5) {
      // With five colours the weights stay and only the moves drop, for example from 30 to 25. Any
      // other count leaves the level as loaded and isSutong false.
      iMove -= 5;
      isSutong = true;
    }
  }

  // OutOfBounds, GetPositionByRowCol and InitObj read the size from here, so it has to change
  // together with the code grids.
  DataManage::Instance().GribWidth = width;
  DataManage::Instance().GribHeight = height;
  floor = std::move(newFloor);
  top = std::move(newTop);
  obj = std::move(newObj);
  down = std::move(newDown);
  chuansong = std::move(newChuansong);
  collect = std::move(newCollect);

  if (refill) {
    // Without a refill file the level document stays in dJsonData, while the all-"@" keys still
    // replace the previous level's list.
    if (refill->found) dJsonData = std::make_unique<engine::Json>(std::move(refill->doc));
    YuliuObj = std::move(refill->keys);
    YuliuObjBool.assign(static_cast<size_t>(height), std::vector<bool>(static_cast<size_t>(width), false));
  }
}

// Uses the board size already in DataManage, so a level must have been loaded. Reading comes
// first, so an error leaves the old list in place; on success the hand-out starts again from the
// bottom row.
void LevelManage::LoadYuliu(int iLev) {
  const DataManage& size = DataManage::Instance();
  RefillList refill = ReadRefill(iLev, size.GribWidth, size.GribHeight);
  if (refill.found) dJsonData = std::make_unique<engine::Json>(std::move(refill.doc));
  YuliuObj = std::move(refill.keys);
  YuliuObjBool.assign(static_cast<size_t>(size.GribHeight), std::vector<bool>(static_cast<size_t>(size.GribWidth)));
}

// Successive calls for one column return rows 0, 1, 2 and so on, then "@" once the column is used
// up. An "@" inside the list uses up its turn like any other entry.
std::string LevelManage::HandOutYuliu(int col) {
  for (size_t r = 0; r < YuliuObjBool.size(); ++r) {
    // A column outside the list gives "@". With no list loaded the loop does not run, and the
    // result is the same.
    if (col < 0 || static_cast<size_t>(col) >= YuliuObjBool[r].size()) return "@";
    if (!YuliuObjBool[r][static_cast<size_t>(col)]) {
      YuliuObjBool[r][static_cast<size_t>(col)] = true;
      return YuliuObj[r][static_cast<size_t>(col)];
    }
  }
  return "@";
}

// Defined here because the header sees only a forward declaration of Json, and destroying the
// unique_ptr needs the complete type.
LevelManage::LevelManage() = default;
LevelManage::~LevelManage() = default;
