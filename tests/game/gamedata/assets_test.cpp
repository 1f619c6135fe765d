// The shipped configuration tables against their classes (see TableValidator.h for what is checked).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/Json.h"
#include "game/app/GameSetup.h"
#include "game/gamedata/ConfigTables.h"
#include "tests/game/gamedata/TableValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

// No problems give an empty string, which the placeholder check at the end of this file compares
// against.
std::string Lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += "\n  " + p;
  return out;
}

// The game is installed: the board tables name its sprites and templates.
class ShippedTablesTest : public testsupport::EngineFixture {
 protected:
  ShippedTablesTest() { InstallGame(eng()); }
};

TEST_F(ShippedTablesTest, EveryTableFileMatchesItsClass) {
  const auto ctx = tablecheck::EngineContext(eng());
  // The loop cannot notice a table that has dropped out of the list, so the count is pinned here.
  // It has to change whenever a table is added or removed.
  ASSERT_EQ(tablecheck::AllTables().size(), 27u);
  for (const auto& shape : tablecheck::AllTables()) {
    const auto problems = tablecheck::ValidateTable(ctx, shape);
    // EXPECT rather than ASSERT lets the loop go on, so one run shows the problems of every table.
    EXPECT_TRUE(problems.empty()) << shape.name << ":" << Lines(problems);
  }
}

// Kept out of line: inlined 27 times into the one test that calls it for every table, it made this file take
// more than twice as long to compile.
template <class Table>
[[gnu::noinline]] void ExpectLoads(std::string_view name) {
  EXPECT_NO_THROW(Table::Instance()) << name;
  // If the first call left no instance, going on would only repeat the failed load for each row.
  if (!Table::HasInstance()) return;
  // The cast relies on the keys being numbered from 0 without gaps.
  for (size_t k = 0; k < Table::kRowCount; ++k)
    EXPECT_EQ(Table::Instance().GetContentByKey(static_cast<typename Table::Key>(k)).size(), Table::kColumnCount);
}

// For Audio the macro gives ExpectLoads<DataAudio>("Audio"). Row sizes alone would not show cells
// that ended up in the wrong place, so two known cells are read back as well, one by its enum key
// and one by its key's text.
TEST_F(ShippedTablesTest, EveryTableLoadsThroughItsClass) {
#define MATCH3_LOAD_TABLE(Name) ExpectLoads<Data##Name>(#Name);
  MATCH3_CONFIG_TABLES(MATCH3_LOAD_TABLE)
#undef MATCH3_LOAD_TABLE
  EXPECT_EQ(DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name), "button");
  EXPECT_EQ(DataLanguageEN::Instance().GetContentByKeyAndType("Play_title", LanguageENType::Text), "Level @");
}

// The clip manifest lists exactly the clips of the sound table, each with a length.
TEST_F(ShippedTablesTest, ClipManifestMatchesTheSoundTable) {
  auto file = eng().assets().Resolve("Config/AudioClips", engine::AssetKind::Text);
  ASSERT_TRUE(file);
  std::ifstream in(*file);
  // With exceptions turned off, text that does not parse gives a value that is no object, and the
  // assertion below reports it.
  const engine::Json manifest = engine::Json::parse(in, nullptr, false);
  ASSERT_TRUE(manifest.is_object()) << "Config/AudioClips is not a JSON object";

  // The clips form a set, so sounds that share a clip count once. The first loop below finds
  // manifest entries that no sound uses, the second finds sounds whose clip is missing or has
  // another length.
  std::set<std::string> clips;
  for (size_t k = 0; k < DataAudio::kRowCount; ++k)
    clips.insert("Audio/" + DataAudio::Instance().GetContentByKeyAndType(static_cast<AudioKey>(k), AudioType::name));
  for (const auto& [path, length] : manifest.items()) {
    EXPECT_TRUE(clips.count(path)) << path << " is listed but no sound plays it";
    // The type is tested first because reading a double from a value that is no number would
    // throw.
    EXPECT_TRUE(length.is_number() && length.get<double>() > 0) << path;
  }
  for (const std::string& clip : clips) {
    auto audio = eng().assets().LoadAudio(clip);
    ASSERT_TRUE(audio) << clip;
    // A clip absent from the manifest is read as 0.0, which differs from any real length and so
    // fails here.
    EXPECT_DOUBLE_EQ(audio->length, manifest.value(clip, 0.0)) << clip;
  }
}

// Every champion row replays a shipped level (the generator ships 61-1500).
TEST_F(ShippedTablesTest, ChampionLevelsNameShippedLevelFiles) {
  for (size_t k = 0; k < DataChampionLevel::kRowCount; ++k) {
    const std::string& level = DataChampionLevel::Instance().GetContentByKeyAndType(static_cast<ChampionLevelKey>(k),
                                                                                    ChampionLevelType::Level);
    // The cell's text goes into the path unchanged: "61" looks for lv61, while "061" would pass
    // the range rule but look for lv061.
    EXPECT_TRUE(eng().assets().Exists("Data/Level/lv" + level, engine::AssetKind::Text))
        << "row A" << k + 1 << " names lv" << level << ", which is not shipped";
  }
}

// The validator itself: broken files are reported with their file and line.
TEST(TableValidatorTest, ReportsBrokenFilesWithFileAndLine) {
  const tablecheck::TableShape& audio = *tablecheck::FindTable("Audio");
  const tablecheck::TableShape& champion = *tablecheck::FindTable("ChampionLevel");
  const tablecheck::TableShape& gameObj = *tablecheck::FindTable("GameObj");
  const tablecheck::TableShape& shop = *tablecheck::FindTable("ConfigGameShop");

  // Builds lines of the right shape: the column names, a free second line and one row per key.
  // ChampionLevel gets 7 in its cells, which its range accepts; the other tables get "text", which
  // fits the shape but not every column rule.
  auto valid = [](const tablecheck::TableShape& shape, std::string firstCellSuffix = "") {
    std::vector<std::string> lines;
    std::string head;
    for (size_t c = 0; c < shape.columns.size(); ++c) head += (c ? "," : "") + std::string(shape.columns[c]);
    lines.push_back(head);
    lines.push_back("notes");
    for (auto key : shape.keys) {
      std::string row = std::string(key) + firstCellSuffix;
      for (size_t c = 1; c < shape.columns.size(); ++c) row += shape.name == "ChampionLevel" ? ",7" : ",text";
      lines.push_back(row);
    }
    return lines;
  };
  auto join = [](const std::vector<std::string>& lines, const char* end) {
    std::string out;
    for (const auto& l : lines) out += l + end;
    return out;
  };

  // Each case needs its expected problem among those found and may have others besides.
  struct Case {
    const tablecheck::TableShape* shape;
    std::string text;
    std::string expected;  // a problem that must be reported
  };
  auto champion0 = valid(champion);
  auto shortRow = champion0;
  shortRow[4] = "A3";
  auto badLevel = champion0;
  badLevel[5] = "A4,0";
  auto wrongKey = champion0;
  wrongKey[2] = "A2,7";
  auto comma = valid(gameObj);
  comma[3] += ",x";
  auto shopTypes = valid(shop);
  // Puts the right Type in each row so that a case below can spoil just one. The four characters
  // of "text" after the key and its comma are replaced: in "shop2,text" they start at position 6,
  // giving "shop2,1".
  for (size_t line = 2; line < shopTypes.size(); ++line) {
    const std::string key = shopTypes[line].substr(0, shopTypes[line].find(','));
    const std::string type = key.starts_with("shop") ? "1" : key.starts_with("gold") ? "2" : "3";
    shopTypes[line].replace(key.size() + 1, 4, type);
  }
  auto shopBundleAsCoins = shopTypes;
  shopBundleAsCoins[3].replace(6, 1, "2");  // shop2
  auto shopUnknownType = shopTypes;
  shopUnknownType[14].replace(10, 1, "4");  // PiggyBank
  auto missing = champion0;
  missing.pop_back();
  auto extra = champion0;
  extra.push_back("A301,5");
  const Case cases[] = {
      {&champion, join(champion0, "\r\n"), "Data/GameData/ChampionLevel.csv:1: carriage return"},
      {&champion, join(shortRow, "\n"), "Data/GameData/ChampionLevel.csv:5: row A3: 1 cells; 2 columns"},
      {&champion, join(badLevel, "\n"), "Data/GameData/ChampionLevel.csv:6: column Level \"0\": outside 1..1500"},
      {&champion, join(wrongKey, "\n"), "Data/GameData/ChampionLevel.csv:3: row 0 is A1, the line names \"A2\""},
      {&champion, join(missing, "\n"), "Data/GameData/ChampionLevel.csv:301: 301 lines; 300 rows need 302"},
      {&champion, join(extra, "\n"), "Data/GameData/ChampionLevel.csv:303: a line after the last row"},
      {&gameObj, join(comma, "\n"), "Data/GameData/GameObj.csv:4: row B: 15 cells; 14 columns"},
      {&shop, join(shopBundleAsCoins, "\n"), "Data/GameData/ConfigGameShop.csv:4: row shop2: Type is 1"},
      {&shop, join(shopUnknownType, "\n"), "Data/GameData/ConfigGameShop.csv:15: column Type \"4\": outside 1..3"},
      {&audio, join(valid(audio), "\n"), "Data/GameData/Audio.csv:3: column name \"text\": Audio/text is not in"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Data" / "GameData");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is validated.
    std::ofstream(dir.path() / "Data" / "GameData" / (std::string(c.shape->name) + ".csv"), std::ios::binary) << c.text;
    tablecheck::Context ctx;
    ctx.assetRoot = dir.path();
    ctx.resolve = [&](std::string_view path) -> std::optional<std::filesystem::path> {
      auto p = dir.path() / (std::string(path) + ".csv");
      if (std::filesystem::exists(p)) return p;
      return std::nullopt;
    };
    // No clip is listed, which is what makes the otherwise well-formed Audio case fail on its name
    // column.
    ctx.clipListed = [](std::string_view) { return false; };
    const auto problems = tablecheck::ValidateTable(ctx, *c.shape);
    bool found = false;
    // rfind from position 0 matches only at the start, so `expected` may leave out the end of a
    // message but must have the right file and line.
    for (const auto& p : problems) found |= p.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << "expected " << c.expected << "; got:" << Lines(problems);
  }

  // A placeholder (while a table still has one) is checked for shape only; a sound one has no problems.
  const tablecheck::TableShape* placeholder = nullptr;
  for (const tablecheck::TableShape& shape : tablecheck::AllTables())
    if (!placeholder && tablecheck::RulesFor(shape.name).placeholder) placeholder = &shape;
  // With no placeholder left in the rules this last part has nothing to check, and the test ends
  // with the cases above.
  if (!placeholder) return;
  const std::string file = std::string(placeholder->name) + ".csv";
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Data" / "GameData");
  std::ofstream(dir.path() / "Data" / "GameData" / file, std::ios::binary) << join(valid(*placeholder), "\n");
  tablecheck::Context ctx;
  ctx.assetRoot = dir.path();
  ctx.resolve = [&](std::string_view) -> std::optional<std::filesystem::path> {
    return dir.path() / "Data" / "GameData" / file;
  };
  // Comparing the joined text, not just whether the list is empty, makes a failure print the
  // problems themselves.
  EXPECT_EQ(Lines(tablecheck::ValidateTable(ctx, *placeholder)), "");
}

}  // namespace
