// The shipped levels and their preset refill lists against the board tables (see LevelValidator.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/Json.h"
#include "tests/game/gamedata/LevelValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

// Fixture levels of kinds the shipped levels 1-60 do not use yet.
const std::filesystem::path kFixtureRoot = std::filesystem::path(MATCH3_ASSET_DIR) / "../tests/game/gamedata/levels";
// Upper end of the scan for first uses; the levels after it are only validated.
constexpr int kShippedLevels = 60;  // hand-made
constexpr int kLastLevel = 1500;    // the generator ships the rest
// These numbers also exist among the shipped levels. The fixtures are resolved through a context
// of their own folder, so the two sets do not mix.
constexpr int kFixtureLevels[] = {61, 62, 63};

using tablecheck::FolderContext;

// A file that cannot be opened reads as an empty string, so callers resolve the path first.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Collects what the validator needs for one level: number, names for messages, level text and
// refill list. Returns nullopt when the level does not resolve. A missing refill list is no
// failure: candyList stays unset and its name stays the bare resource path.
std::optional<levelcheck::LevelSource> SourceOf(const tablecheck::Context& ctx, int n) {
  const auto level = ctx.resolve("Data/Level/lv" + std::to_string(n));
  if (!level) return std::nullopt;
  levelcheck::LevelSource src;
  src.number = n;
  // A path relative to the asset root, with forward slashes on every platform. The expected
  // messages below start with this form, for example "Data/Level/lv20.json".
  src.displayName = std::filesystem::relative(*level, ctx.assetRoot).generic_string();
  src.text = ReadAll(*level);
  src.candyListName = "Data/CandyList/lv" + std::to_string(n);
  if (const auto list = ctx.resolve(src.candyListName)) {
    // The resolved name replaces the bare one, so messages carry the extension, as in
    // "Data/CandyList/lv1.json".
    src.candyListName = std::filesystem::relative(*list, ctx.assetRoot).generic_string();
    src.candyList = ReadAll(*list);
  }
  return src;
}

// One indented line per problem and "" for none, so an expectation against "" prints the full list
// when it fails.
std::string Lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += "\n  " + p;
  return out;
}

// Resolves assets through the running engine. The validator's own tests further down need no
// engine and use a plain folder context.
class ShippedLevelsTest : public testsupport::EngineFixture {
 protected:
  tablecheck::Context Shipped() { return tablecheck::EngineContext(eng()); }
};

// The level numbers of the files "lv<N>[.ext]" in a folder of the assets.
std::set<int> NumberedFiles(const std::filesystem::path& folder) {
  std::set<int> numbers;
  // Without the folder the set is empty. For the levels that shows up as every number missing; for
  // the refill lists it means there is nothing to check.
  if (!std::filesystem::is_directory(folder)) return numbers;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string stem = entry.path().stem().string();
    int n = 0;
    // Skips the two characters of "lv", so "lv46" gives 46. The min keeps the start inside a
    // shorter stem.
    const auto [end, ec] =
        std::from_chars(stem.data() + std::min<size_t>(2, stem.size()), stem.data() + stem.size(), n);
    // All parts of the name must hold: the prefix, a readable number, nothing after it and a value
    // of at least 1. "lv7b" parses as 7 but fails because the parse ends before the stem does.
    EXPECT_TRUE(stem.rfind("lv", 0) == 0 && ec == std::errc() && end == stem.data() + stem.size() && n >= 1)
        << entry.path() << " is not named lv<N>";
    numbers.insert(n);
  }
  return numbers;
}

TEST_F(ShippedLevelsTest, EveryLevelAndFixturePassesTheValidator) {
  const auto tables = levelcheck::LoadBoardTables(Shipped());
  const auto fixtures = FolderContext(kFixtureRoot);
  const auto root = eng().assets().root() / "Data";
  // The levels to validate come from the folder and not from the range, so a file numbered above
  // kLastLevel is checked as well.
  std::set<int> levels = NumberedFiles(root / "Level");
  // Expects rather than asserts, so one run lists every gap in the numbering.
  for (int n = 1; n <= kLastLevel; ++n) EXPECT_TRUE(levels.count(n)) << "Data/Level/lv" << n << " is not shipped";
  for (int n : levels) {
    const auto src = SourceOf(Shipped(), n);
    // Must stop here, since the next line dereferences src.
    ASSERT_TRUE(src) << "Data/Level/lv" << n << " does not resolve";
    EXPECT_EQ(Lines(levelcheck::ValidateLevel(tables, *src)), "");
  }
  // The reverse check: a refill list needs a level of its number, while a level may do without a
  // list.
  for (int n : NumberedFiles(root / "CandyList"))
    EXPECT_TRUE(levels.count(n)) << "Data/CandyList/lv" << n << " belongs to no shipped level";
  // Fixtures are validated against the shipped board tables, so a change to those tables can break
  // them too.
  for (int n : kFixtureLevels) {
    const auto src = SourceOf(fixtures, n);
    ASSERT_TRUE(src) << "fixture lv" << n;
    EXPECT_EQ(Lines(levelcheck::ValidateLevel(tables, *src)), "");
  }
}

// Every level type, board-table key, collect size, portal chain and collect row, and the level or fixture
// that first shows it to the player (or to the tests).
TEST_F(ShippedLevelsTest, EveryKindIsUsedByALevelOrFixture) {
  // Each number must be exact: the named level uses the feature and no level scanned before it
  // does. Putting a feature into an earlier level therefore means lowering its number here.
  // Numbers above 60 refer to fixtures.
  const std::map<std::string, int> firstUse = {{"type 11", 1},
                                               {"type 3", 7},
                                               {"type 2", 10},
                                               {"type 4", 12},
                                               {"type 6", 17},
                                               {"type 1", 21},
                                               {"type 7", 22},
                                               {"type 5", 23},
                                               {"type 8", 25},
                                               {"top A1", 7},
                                               {"top A2", 11},
                                               {"top B", 15},
                                               {"top B1", 19},
                                               {"top B2", 30},
                                               {"top A3", 37},
                                               {"top A4", 53},
                                               {"top B3", 54},
                                               {"top B4", 62},
                                               {"top B5", 62},
                                               {"down ICE1", 10},
                                               {"down D", 21},
                                               {"down ICE2", 28},
                                               {"down ICE3", 52},
                                               {"down ICE4", 61},
                                               {"collect I1", 10},
                                               {"collect I2_1", 14},
                                               {"collect I2_2", 14},
                                               {"collect I4", 34},
                                               {"collect I6_1", 42},
                                               {"collect I6_2", 42},
                                               {"collect I9", 57},
                                               {"floor N", 1},
                                               {"floor W", 9},
                                               {"floor X", 9},
                                               {"floor E", 20},
                                               {"floor K", 41},
                                               {"portal", 20},
                                               {"portal chain", 46},
                                               {"down-collect row 1", 13},
                                               {"down-collect row 2", 12},
                                               {"colours 5", 16},
                                               {"colours 6", 49},
                                               {"refill list", 1},
                                               {"obj J", 7},
                                               {"obj H", 12},
                                               {"obj CM", 17},
                                               {"obj YU2", 22},
                                               {"obj S1", 23},
                                               {"obj MFG2", 24},
                                               {"obj MB", 25},
                                               {"obj MQ", 27},
                                               {"obj Y2", 29},
                                               {"obj SJ3", 33},
                                               {"obj SJ4", 33},
                                               {"obj SJ5", 33},
                                               {"obj Z1", 36},
                                               {"obj S2", 38},
                                               {"obj S3", 38},
                                               {"obj MFG1", 44},
                                               {"obj YU1", 45},
                                               {"obj SJ8", 47},
                                               {"obj SJ9", 47},
                                               {"obj SJ10", 47},
                                               {"obj Z2", 55},
                                               {"obj YU3", 58},
                                               {"obj S4", 59},
                                               {"obj Z3", 63},
                                               {"obj Z4", 63}};

  // The map covers every type and every row of the cover, under-layer, collect and floor tables.
  std::vector<std::string> required = {"type 1",
                                       "type 2",
                                       "type 3",
                                       "type 4",
                                       "type 5",
                                       "type 6",
                                       "type 7",
                                       "type 8",
                                       "type 11",
                                       "portal chain",
                                       "down-collect row 1",
                                       "down-collect row 2"};
  // Turns each table key into a feature name, so key A1 of GameTop becomes "top A1". A row added
  // to one of these four tables fails the test until firstUse names a level or fixture for it.
  for (const auto& [table, prefix] : {std::pair{"GameTop", "top "}, std::pair{"GameDown", "down "},
                                      std::pair{"GameCollect", "collect "}, std::pair{"GameFloor", "floor "}})
    for (auto key : tablecheck::FindTable(table)->keys) required.push_back(prefix + std::string(key));
  for (const auto& feature : required) EXPECT_TRUE(firstUse.count(feature)) << feature << " is used by no level";

  const auto tables = levelcheck::LoadBoardTables(Shipped());
  const auto fixtures = FolderContext(kFixtureRoot);
  // Filled in scan order, so it holds the lowest level only as long as the levels are scanned
  // upwards.
  std::map<std::string, int> seen;  // feature -> first level using it
  std::map<int, std::set<std::string>> features;
  // An ASSERT inside a lambda leaves only the lambda. A level that does not resolve is reported,
  // adds no features, and the scan goes on with the next one.
  auto scan = [&](const tablecheck::Context& ctx, int n) {
    const auto src = SourceOf(ctx, n);
    ASSERT_TRUE(src) << "lv" << n;
    features[n] = levelcheck::FeaturesOf(tables, *src);
    // emplace leaves an existing entry alone: "top A1" recorded for level 7 stays at 7 when a
    // later level has it too.
    for (const auto& f : features[n]) seen.emplace(f, n);
  };
  // Shipped levels go first and fixtures after them, so a fixture counts as first use only for
  // what no level up to 60 has.
  for (int n = 1; n <= kShippedLevels; ++n) scan(Shipped(), n);
  for (int n : kFixtureLevels) scan(fixtures, n);
  for (const auto& [feature, level] : firstUse) {
    // operator[] gives an empty set for a level that was not scanned, so a wrong number in
    // firstUse reads as a level that lacks the feature.
    EXPECT_TRUE(features[level].count(feature)) << "lv" << level << " does not use " << feature;
    // Checked before seen[feature] is read, because operator[] would insert the feature with level
    // 0.
    ASSERT_TRUE(seen.count(feature)) << feature;
    EXPECT_EQ(seen[feature], level) << feature << " is first used by lv" << seen[feature];
  }
}

// The validator itself, on broken copies of shipped levels.
TEST(LevelValidatorTest, ReportsBrokenCopiesWithFileAndCell) {
  // The same shipped assets, resolved from the folder alone without starting an engine.
  const auto shipped = FolderContext(MATCH3_ASSET_DIR);
  const auto tables = levelcheck::LoadBoardTables(shipped);

  using Edit = std::function<void(engine::Json & level, engine::Json & list)>;
  // Returns a reference into the document, so assigning to the result edits the copy. The indices
  // are row, then column, in the same order as in the reported "layer[row][column]".
  auto cell = [](engine::Json& level, const char* layer, int r, int c) -> engine::Json& {
    return level["board"][layer][r][c];
  };
  // One edit to a sound level and the problem it must cause. The edit gets the level and its
  // refill list, both already parsed.
  struct Case {
    int level;
    Edit edit;
    std::string expected;  // the start of a problem that must be reported
    // Zero keeps the level's own number. The lv16 case about 10 moves is checked as level 150.
    int playedAs = 0;      // the level number the copy is checked as, when not its own
  };
  // The reported cell need not be the edited one. Clearing chuansong[3][2] in lv20 is reported at
  // [5][2], where the in-cell has lost its partner, and overwriting obj[7][4] in lv17 is reported
  // at [6][3], the first cell of the 2x2 cake.
  const Case cases[] = {
      {20, [&](auto& l, auto&) { cell(l, "chuansong", 3, 2) = "N"; },
       "Data/Level/lv20.json: chuansong[5][2] \"A#3\": no out-cell \"B#3\" pairs with this in-cell"},
      {20, [&](auto& l, auto&) { cell(l, "floor", 5, 2) = "N#0#0"; },
       "Data/Level/lv20.json: chuansong[5][2] \"A#3\": an in-cell on a plain floor"},
      {46,
       [&](auto& l, auto&) {
         cell(l, "chuansong", 6, 0) = "N";
         cell(l, "chuansong", 0, 0) = "A#11";
         // The in-cell placed at [0][0] gets a closed floor with it. On a plain floor it would
         // break another rule, the one the lv20 case above tests.
         cell(l, "floor", 0, 0) = "E#0#0";
       },
       "Data/Level/lv46.json: chuansong[1][0] \"B#1\": a portal ring 1 -> 11 -> 1"},
      {9, [&](auto& l, auto&) { cell(l, "floor", 0, 0) = "X#0#0"; },
       "Data/Level/lv9.json: floor[2][0] \"N#0#0\": nothing feeds this cell"},
      {16, [&](auto& l, auto&) { l["Objective"]["levelTpye"] = 9; }, "Data/Level/lv16.json: level type 9"},
      {10, [&](auto& l, auto&) { cell(l, "down", 5, 1) = "N"; },
       "Data/Level/lv10.json: collect[5][1] \"I1\": no ice under [5][1]"},
      {16,
       [&](auto& l, auto&) {
         l["board"]["visibleSize"]["width"] = 10;
         // Every row of every layer gets one more cell, so the layers keep pace with the new width
         // and the width limit itself is what gets tested.
         for (const char* layer : {"floor", "top", "obj", "down", "chuansong", "collect"})
           for (auto& row : l["board"][layer]) row.push_back(row[0]);
       },
       "Data/Level/lv16.json: board 10 x 9: a board is 1 to 9 cells wide"},
      {7, [&](auto& l, auto&) { l["gemSpawnChance"].erase("D"); },
       "Data/Level/lv7.json: gemSpawnChance: 3 colour keys"},
      {1,
       [&](auto& l, auto&) {
         // Fills [0][0], [0][1] and [0][2] with the same piece. The problem names the leftmost of
         // the three.
         for (int c = 0; c < 3; ++c) cell(l, "obj", 0, c) = "A#1#0";
       },
       "Data/Level/lv1.json: obj[0][0] \"A#1#0\": a preset line of three with the two cells to its right"},
      {1,
       [&](auto& l, auto&) {
         // The chained assignment sets columns 5 and 6 in rows 2 and 3. The square is reported at
         // its lowest row and column, [2][5].
         for (int r : {2, 3}) cell(l, "obj", r, 5) = cell(l, "obj", r, 6) = "B#1#0";
       },
       "Data/Level/lv1.json: obj[2][5] \"B#1#0\": a preset 2x2 square"},
      {1, [&](auto&, auto& list) { list["candy"][6][0] = "J"; },
       "Data/CandyList/lv1.json: candy[6][0] \"J\": this piece must not spawn"},
      {17, [&](auto& l, auto&) { cell(l, "obj", 7, 4) = "@#1#0"; },
       "Data/Level/lv17.json: obj[6][3] \"CM#1#0\": a cake is a 2x2"},
      {7, [&](auto& l, auto&) { cell(l, "top", 2, 2) = "N"; },
       "Data/Level/lv7.json: obj[2][2] \"J#1#0\": a J without a cover"},
      {12, [&](auto& l, auto&) { cell(l, "obj", 1, 2) = cell(l, "obj", 1, 5) = "@#1#0"; },
       "Data/Level/lv12.json: type 4 without a preset ingredient"},
      {12, [&](auto& l, auto&) { cell(l, "obj", 7, 2) = "H#1#0"; },
       "Data/Level/lv12.json: obj[7][2] \"H#1#0\": an ingredient on the collect row"},
      {25, [&](auto& l, auto&) { l["Objective"]["target"] = engine::Json::array(); },
       "Data/Level/lv25.json: Objective.target: empty"},
      {23, [&](auto& l, auto&) { l["Objective"]["target"] = engine::Json::parse(R"([{"S1": 9}])"); },
       "Data/Level/lv23.json: Objective.target S1 x 9: only 8 on the board"},
      {7, [&](auto& l, auto&) { l["board"]["down"].erase(l["board"]["down"].size() - 1); },
       "Data/Level/lv7.json: board.down: 7 rows; the board is 8 high"},
      {7, [&](auto& l, auto&) { l.erase("iDownCollectIndex"); }, "Data/Level/lv7.json: iDownCollectIndex: missing"},
      {7, [&](auto& l, auto&) { cell(l, "obj", 0, 0) = "A#1"; },
       "Data/Level/lv7.json: obj[0][0] \"A#1\": a cell that is not a hole needs all three fields"},
      {7, [&](auto& l, auto&) { cell(l, "obj", 0, 0) = "Q#1#0"; },
       "Data/Level/lv7.json: obj[0][0] \"Q#1#0\": names no row of GameObj"},
      {16,
       [&](auto& l, auto&) {
         // Covers in columns 3, 4 and 5 of row 2 block the cell next to [3][4] in its own column
         // and the two diagonal ones beside it, and the validator then reports [3][4] as starved.
         for (int c = 3; c <= 5; ++c) cell(l, "top", 2, c) = "B1";
       },
       "Data/Level/lv16.json: obj[3][4] \"@#1#0\": starved"},
      {1,
       [&](auto& l, auto&) {
         // Target names count colours from 1 and the message counts them from 0, so CANDY_5 is
         // reported as colour 4.
         l["Objective"]["target"][0] = {{"CANDY_5", 10}};
       },
       "Data/Level/lv1.json: Objective.target \"CANDY_5\": colour 4 is not in the spawn list"},
      {10, [&](auto& l, auto&) { cell(l, "down", 0, 0) = "D"; },
       "Data/Level/lv10.json: down[0][0] \"D\": jam in a collect level"},
      {25, [&](auto& l, auto&) { cell(l, "down", 6, 3) = "ICE1"; },
       "Data/Level/lv25.json: down[6][3] \"ICE1\": ice under a piece that is never removed"},
      {7, [&](auto& l, auto&) { cell(l, "obj", 0, 0) = "YU2#1#0"; },
       "Data/Level/lv7.json: obj[0][0] \"YU2#1#0\": fish boxes count only in levels of type 7"},
      {12, [&](auto& l, auto&) { l["gemSpawnChance"]["H"] = 10; },
       "Data/Level/lv12.json: gemSpawnChance.H: this piece must not spawn"},
      {17, [&](auto& l, auto&) { cell(l, "top", 6, 3) = "A1"; },
       "Data/Level/lv17.json: top[6][3] \"A1\": a cover on a cake"},
      {17, [&](auto& l, auto&) { l["Objective"]["target"][0]["CM"] = 9; },
       "Data/Level/lv17.json: Objective.target 9 strawberries; 1 cakes hold 8"},
      {16, [&](auto& l, auto&) { l["Objective"]["imove"] = 10; },
       "Data/Level/lv16.json: 5 spawn keys and 10 moves: a fast player loses 5 moves", 150},
      {16, [&](auto& l, auto&) { cell(l, "floor", 4, 4) = "E#0#0"; },
       "Data/Level/lv16.json: floor[4][4] \"E#0#0\": a closed floor that is no portal in-cell"},
      {21, [&](auto& l, auto&) { l["board"]["down"] = l["board"]["top"]; },
       "Data/Level/lv21.json: type 1 without jam or a honey jar"},
      {41, [&](auto& l, auto&) { cell(l, "top", 0, 0) = "A1"; },
       "Data/Level/lv41.json: top[0][0] \"A1\": a cover where no piece stands at start"},
      // The score bar needs 0 < s1 < s2 < s3.
      {3, [&](auto& l, auto&) { l["levelMasteryScore1"] = 0; },
       "Data/Level/lv3.json: levelMasteryScore1..3: star scores are positive and rise strictly"},
      {3, [&](auto& l, auto&) { l["levelMasteryScore2"] = l["levelMasteryScore1"]; },
       "Data/Level/lv3.json: levelMasteryScore1..3: star scores are positive and rise strictly"},
      {3, [&](auto& l, auto&) { l["levelMasteryScore3"] = l["levelMasteryScore2"].template get<int>() - 1; },
       "Data/Level/lv3.json: levelMasteryScore1..3: star scores are positive and rise strictly"},
  };
  for (const Case& c : cases) {
    // Read afresh for each case, so edits do not carry over from one case to the next.
    auto src = SourceOf(shipped, c.level);
    ASSERT_TRUE(src) << c.level;
    // The sound file passes; the edited copy reports the fault.
    ASSERT_EQ(Lines(levelcheck::ValidateLevel(tables, *src)), "") << src->displayName;
    engine::Json level = engine::Json::parse(src->text);
    // A level without a refill list passes a null document to the edit, and nothing is written
    // back for it below.
    engine::Json list = src->candyList ? engine::Json::parse(*src->candyList) : engine::Json();
    c.edit(level, list);
    // Only the number changes. The display name stays, so the problem still starts with the name
    // of the shipped file.
    if (c.playedAs) src->number = c.playedAs;
    // The edit reaches the validator as text, through the same parsing as a shipped file; nothing
    // is written to disk.
    src->text = level.dump();
    if (src->candyList) src->candyList = list.dump();
    const auto problems = levelcheck::ValidateLevel(tables, *src);
    bool found = false;
    // rfind from position 0 tests for a prefix. One edit can break several rules, so it is enough
    // that the expected problem is among those reported.
    for (const auto& p : problems) found |= p.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << "expected " << c.expected << "; got:" << Lines(problems);
  }
}

}  // namespace
