/*
 * Turns a table file into a list of problem messages. ValidateTable finds and reads the file,
 * compares its header and rows with a TableShape, then applies the table's column rules cell by
 * cell and its extra check last. Shapes come from the MATCH3_CONFIG_TABLES list and rules from
 * BuildRules; both are built on first use and then kept. A Context supplies the look-ups:
 * EngineContext answers them from an engine, FolderContext finds plain files, and ProblemsOfLines
 * writes given lines to a temporary folder and validates them there.
 */
#include "tests/game/gamedata/TableValidator.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Skeleton.h"
#include "game/gamedata/ConfigTables.h"
#include "tests/game/gamedata/BoardTableRules.h"
#include "tests/game/gamedata/ChestTableRules.h"
#include "tests/game/gamedata/RewardTableRules.h"
#include "tests/game/gamedata/ShopTableRules.h"
#include "tests/game/gamedata/StoryTableRules.h"
#include "tests/support/EngineFixture.h"

namespace tablecheck {

namespace {

// The order of the names here becomes the order of rows and columns that ValidateTable demands of
// the file.
template <class E>
std::vector<std::string_view> Names() {
  const auto& n = TableEnumInfo<E>::names;
  return {n.begin(), n.end()};
}

// The text after the last separator is pushed even when empty, so "a,b," gives three pieces and an
// empty text gives one. ValidateTable relies on this when it reads the first cell of a row.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  out.push_back(text.substr(start));
  return out;
}

std::string Join(const std::vector<std::string_view>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + std::string(items[i]);
  return out;
}

// from_chars takes no leading space or plus sign and reports overflow through `ec`; the end check
// refuses "7.5", where it stops at the point. Leading zeros pass.
bool ParseLong(std::string_view s, long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Tables whose readers have not landed yet: rows of the right shape only.
constexpr std::string_view kPlaceholders[] = {"ConfigADSWindow", "ConfigBuyProp", "ConfigSign7"};

// The English texts in which a window replaces "@" by a number.
constexpr std::string_view kNumberTexts[] = {"Win_title", "Play_title", "PropUnlock_title", "StarChestTip_tip",
                                             "LevelChest_tip"};

ColumnRule IntRule(std::string_view column, long min, long max) { return {column, Kind::Int, min, max, {}, false}; }
ColumnRule Rule(std::string_view column, Kind kind) { return {column, kind, 0, 0, {}, false}; }

std::map<std::string_view, TableRules> BuildRules() {
  std::map<std::string_view, TableRules> r;
  for (std::string_view p : kPlaceholders) r[p].placeholder = true;

  r["Audio"].columns = {Rule("name", Kind::ClipName), Rule("use", Kind::NonEmpty)};
  r["ChampionLevel"].columns = {IntRule("Level", 1, 1500)};
  // The shop page makes a bundle row of Type 1 and a coin row of Type 2; the piggy bank (3) has its own window.
  r["ConfigGameShop"].columns = {IntRule("Type", 1, 3)};
  // Row k is judged by key k of the shape, even if its first cell names another row, so a
  // misplaced line does not change the wanted Type. Cell 1 is compared as text: "01" passes the
  // column's Int rule but is reported here.
  r["ConfigGameShop"].extra = [](const Context&, const TableShape& shape, const TableFile& file, const auto& report) {
    for (size_t k = 0; k < file.rows.size() && k < shape.keys.size(); ++k) {
      if (file.rows[k].size() < 2) continue;
      const std::string_view key = shape.keys[k];
      const std::string_view want = key.starts_with("shop") ? "1" : key.starts_with("gold") ? "2" : "3";
      if (file.rows[k][1] != want)
        report(file.lineOfRow[k], "row " + std::string(key) + ": Type is " + std::string(want));
    }
  };

  r["LanguageEN"].columns = {Rule("Text", Kind::NonEmpty)};
  r["LanguageEN"].extra = [](const Context&, const TableShape& shape, const TableFile& file, const auto& report) {
    for (size_t k = 0; k < file.rows.size() && k < shape.keys.size(); ++k) {
      if (file.rows[k].size() < 2) continue;
      // Both directions are checked: "Level @" is right for Play_title, while the same text under
      // a key outside kNumberTexts is reported.
      const bool wantsNumber =
          std::find(std::begin(kNumberTexts), std::end(kNumberTexts), shape.keys[k]) != std::end(kNumberTexts);
      const bool hasMark = file.rows[k][1].find('@') != std::string::npos;
      if (wantsNumber && !hasMark) report(file.lineOfRow[k], "the window puts a number at \"@\"; the text has none");
      if (!wantsNumber && hasMark) report(file.lineOfRow[k], "\"@\" in a text that no window fills in");
    }
  };

  // Tables without a reader: the content is ours, so keep its kinds straight too.
  r["ConfigChristmas"].columns = {IntRule("type", 1, 2), IntRule("rewardid", 1, 8), IntRule("reward", 1, 100000)};
  r["ConfigDifficulty"].columns = {IntRule("id1", 1, 8), IntRule("num1", 1, 100000), IntRule("id2", 1, 8),
                                   IntRule("num2", 1, 100000)};
  r["ConfigPetTask"].columns = {Rule("TaskInfo", Kind::NonEmpty), IntRule("TaskType", 1, 100),
                                IntRule("TaskNum", 1, 100000), IntRule("TaskReward", 1, 100000)};
  r["ConfigPet_maozi"].columns = {IntRule("ClothesType", 1, 10), IntRule("ClothesID", 1, 1000),
                                  Rule("Nose", Kind::Flag10), IntRule("GetType", 1, 10), IntRule("GetNum", 1, 100000)};
  r["ConfigPet_shipin"].columns = {IntRule("ClothesType", 1, 10), IntRule("ClothesID", 1, 1000),
                                   IntRule("GetType", 1, 10), IntRule("GetNum", 1, 100000)};
  r["ConfigPet_yifu"].columns = {IntRule("ClothesID", 1, 1000), IntRule("GetType", 1, 10),
                                 IntRule("GetNum", 1, 100000)};
  r["PlotItem"].columns = {IntRule("Sort", 1, 1000), Rule("New", Kind::Flag10)};
  r["PlotList"].columns = {IntRule("PlotID", 1, 1000), Rule("CN", Kind::NonEmpty), Rule("EN", Kind::NonEmpty),
                           Rule("PrefabPath", Kind::NonEmpty)};

  // These calls fill the same map after the entries above, so they can replace what is already set
  // for a table. AddStoryTableRules, for example, sets the placeholder flag of its tables to
  // false.
  AddBoardTableRules(r);
  AddShopTableRules(r);
  AddChestTableRules(r);
  AddRewardTableRules(r);
  AddStoryTableRules(r);
  return r;
}

void CheckCell(const Context& ctx, const ColumnRule& rule, std::string_view cell, int line,
               const std::function<void(int, std::string)>& report) {
  const std::string where = "column " + std::string(rule.column) + " \"" + std::string(cell) + "\": ";
  // An empty cell is settled here for every kind, so the checks below can count on some text.
  if (cell.empty()) {
    if (!rule.allowEmpty) report(line, where + "empty");
    return;
  }
  switch (rule.kind) {
    case Kind::NonEmpty:
      break;
    case Kind::Int: {
      long v = 0;
      if (!ParseLong(cell, v))
        report(line, where + "not a whole number");
      else if (v < rule.min || v > rule.max)
        report(line, where + "outside " + std::to_string(rule.min) + ".." + std::to_string(rule.max));
      break;
    }
    case Kind::Flag10:
      if (cell != "1" && cell != "0") report(line, where + "a flag is \"1\" or \"0\"");
      break;
    case Kind::FlagYN:
      if (cell != "Y" && cell != "N") report(line, where + "a flag is \"Y\" or \"N\"");
      break;
    case Kind::KeyOf: {
      const TableShape* other = FindTable(rule.ref);
      if (!other || std::find(other->keys.begin(), other->keys.end(), cell) == other->keys.end())
        report(line, where + "names no row of " + std::string(rule.ref));
      break;
    }
    // A context without clipListed counts as one that lists no clips, so each non-empty cell is
    // then reported.
    case Kind::ClipName:
      if (!ctx.clipListed || !ctx.clipListed("Audio/" + std::string(cell)))
        report(line, where + "Audio/" + std::string(cell) + " is not in the clip manifest");
      break;
  }
}

}  // namespace

// The macro is expanded once per table: for Audio it adds "Audio", the names of AudioKey and the
// names of AudioType. The vector is static and constant, which keeps the pointers from FindTable
// valid.
const std::vector<TableShape>& AllTables() {
  static const std::vector<TableShape> tables = [] {
    std::vector<TableShape> t;
#define MATCH3_TABLE_SPEC(Name) t.push_back({#Name, Names<Name##Key>(), Names<Name##Type>()});
    MATCH3_CONFIG_TABLES(MATCH3_TABLE_SPEC)
#undef MATCH3_TABLE_SPEC
    return t;
  }();
  return tables;
}

const TableShape* FindTable(std::string_view name) {
  for (const auto& t : AllTables())
    if (t.name == name) return &t;
  return nullptr;
}

// A table with no entry gets the empty rules, so only its shape is checked.
const TableRules& RulesFor(std::string_view table) {
  static const std::map<std::string_view, TableRules> rules = BuildRules();
  static const TableRules none;
  auto it = rules.find(table);
  return it == rules.end() ? none : it->second;
}

// The look-ups hold a reference to the engine and ask it when called, so the context must not
// outlive it.
Context EngineContext(engine::Engine& eng) {
  Context ctx;
  ctx.assetRoot = eng.assets().root();
  ctx.resolve = [&eng](std::string_view path) { return eng.assets().Resolve(path, engine::AssetKind::Text); };
  ctx.clipListed = [&eng](std::string_view path) { return eng.assets().AudioClipListed(path); };
  ctx.spriteExists = [&eng](std::string_view path) { return eng.assets().Exists(path, engine::AssetKind::Sprite); };
  ctx.templateExists = [&eng](std::string_view path) { return eng.assets().HasTemplate(path); };
  ctx.skeletonClipListed = [&eng](std::string_view skeleton, std::string_view clip) {
    return eng.System<engine::SkeletonSystem>().library().Find(skeleton, clip) != nullptr;
  };
  return ctx;
}

std::vector<std::string> ValidateTable(const Context& ctx, const TableShape& shape) {
  std::vector<std::string> problems;
  const std::string resource = "Data/GameData/" + std::string(shape.name);
  // A missing resolver counts as a missing file. This is the one early return; later problems are
  // collected so that one run shows them together.
  const auto path = ctx.resolve ? ctx.resolve(resource) : std::nullopt;
  if (!path) return {resource + ": no table file"};

  TableFile file;
  file.displayName = std::filesystem::relative(*path, ctx.assetRoot).generic_string();
  auto report = [&](int line, std::string what) {
    problems.push_back(file.displayName + ":" + std::to_string(line) + ": " + std::move(what));
  };

  // Binary mode keeps carriage returns that a text-mode read drops on some platforms. The lines
  // below are views into `text`, which must therefore stay unchanged while they are used.
  std::ifstream in(*path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) report(1, "starts with a byte order mark");

  std::vector<std::string_view> lines = Split(text, '\n');
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // the LF that ends the last line
  // The first line with a carriage return is reported by number and the rest are only counted, so
  // a file with CRLF throughout gives two such messages rather than one per line. The character
  // stays in the line, so the header comparison and the checks of the last cell see it too.
  int crLines = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find('\r') != std::string_view::npos && crLines++ == 0)
      report(static_cast<int>(i + 1), "carriage return: lines must end with LF alone");
  if (crLines > 1)
    problems.push_back(file.displayName + ": carriage returns on " + std::to_string(crLines) + " lines in all");

  const size_t n = shape.keys.size();
  const size_t m = shape.columns.size();
  // The second header line may hold any text; its content is not compared with anything.
  if (lines.empty() || lines[0] != Join(shape.columns))
    report(1, "the first header line must name the columns: " + Join(shape.columns));
  if (lines.size() < n + 2) {
    report(static_cast<int>(lines.size()),
           std::to_string(lines.size()) + " lines; " + std::to_string(n) + " rows need " + std::to_string(n + 2));
  }
  for (size_t i = n + 2; i < lines.size(); ++i)
    if (!lines[i].empty()) report(static_cast<int>(i + 1), "a line after the last row");

  for (size_t k = 0; k < n && k + 2 < lines.size(); ++k) {
    const int line = static_cast<int>(k + 3);
    std::vector<std::string> cells;
    for (std::string_view c : Split(lines[k + 2], ',')) cells.emplace_back(c);
    if (cells.size() != m)
      report(line, "row " + std::string(shape.keys[k]) + ": " + std::to_string(cells.size()) + " cells; " +
                       std::to_string(m) + " columns");
    if (cells[0] != shape.keys[k])
      report(line, "row " + std::to_string(k) + " is " + std::string(shape.keys[k]) + ", the line names \"" + cells[0] +
                       "\"");
    // Rows with a wrong key or cell count are kept too, so that rows[k] still belongs to keys[k].
    // Later checks must therefore test the length of a row before they index it.
    file.rows.push_back(std::move(cells));
    file.lineOfRow.push_back(line);
  }

  const TableRules& rules = RulesFor(shape.name);
  for (const ColumnRule& rule : rules.columns) {
    auto col = std::find(shape.columns.begin(), shape.columns.end(), rule.column);
    // A misspelt column in a rule is reported as a problem, since otherwise the rule would
    // silently check nothing.
    if (col == shape.columns.end()) {
      problems.push_back(file.displayName + ": a rule names the unknown column " + std::string(rule.column));
      continue;
    }
    const size_t c = static_cast<size_t>(col - shape.columns.begin());
    for (size_t k = 0; k < file.rows.size(); ++k)
      if (c < file.rows[k].size()) CheckCell(ctx, rule, file.rows[k][c], file.lineOfRow[k], report);
  }
  if (rules.extra) rules.extra(ctx, shape, file, report);
  return problems;
}

// A file that cannot be opened gives no lines. The LF is removed from each line and
// ProblemsOfLines adds it again, so a test can read a shipped table, change a line and validate
// the result.
std::vector<std::string> ShippedLines(const std::filesystem::path& root, const std::string& table) {
  std::ifstream in(root / "Data" / "GameData" / (table + ".csv"), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `table` must be a name from AllTables, because its shape is dereferenced. `adjust` runs last and
// can replace the defaults as well as add look-ups; without it there is no clip look-up, so
// non-empty names in the Audio table are reported.
std::vector<std::string> ProblemsOfLines(const std::string& table, const std::vector<std::string>& lines,
                                         const std::function<void(Context&)>& adjust) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Data" / "GameData");
  {
    // The enclosing block closes the stream, so the whole text is on disk before ValidateTable
    // reads the file.
    std::ofstream out(dir.path() / "Data" / "GameData" / (table + ".csv"), std::ios::binary);
    for (const std::string& l : lines) out << l << "\n";
  }
  Context ctx;
  ctx.assetRoot = dir.path();
  ctx.resolve = [&](std::string_view path) -> std::optional<std::filesystem::path> {
    return dir.path() / (std::string(path) + ".csv");
  };
  if (adjust) adjust(ctx);
  return ValidateTable(ctx, *FindTable(table));
}

Context FolderContext(const std::filesystem::path& root) {
  Context ctx;
  ctx.assetRoot = root;
  // The path is tried as given first, then with each extension in turn, and the first regular file
  // wins. `root` is captured by value, so the context may outlive the argument.
  ctx.resolve = [root](std::string_view path) -> std::optional<std::filesystem::path> {
    for (const char* ext : {"", ".json", ".csv", ".txt"}) {
      auto p = root / (std::string(path) + ext);
      if (std::filesystem::is_regular_file(p)) return p;
    }
    return std::nullopt;
  };
  return ctx;
}

}  // namespace tablecheck
