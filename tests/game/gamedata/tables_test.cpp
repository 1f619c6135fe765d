/*
 * Pins down how a config table is read from text and looked up by key and column. A three-row
 * probe table runs through the same template as the game's tables: a test writes its text into a
 * private asset folder, and the first call of DataProbe::Instance() parses it or throws. The
 * engine must exist and the text be written before that call. The last test needs no file and
 * checks the numbers behind the real tables' enums.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/gamedata/ConfigTables.h"
#include "tests/support/EngineFixture.h"

// A small table of the same template, read from a private asset folder.
#define PROBE_KEYS(X) X(A1) X(A2) X(A10)
#define PROBE_TYPES(X) X(Key) X(Value) X(Flag)
// The order of the members sets the row and the column: A10 is the third member and so takes the
// third row after the headers, not the tenth.
MATCH3_TABLE_ENUM(ProbeKey, PROBE_KEYS)
MATCH3_TABLE_ENUM(ProbeType, PROBE_TYPES)

class DataProbe final : public GeneratedConfigTable<DataProbe, ProbeKey, ProbeType> {
 public:
  // Loaded as Data/GameData/Probe, the same name, without an extension, that WriteProbe uses.
  static constexpr std::string_view kName = "Probe";
};

namespace {

class ConfigTableTest : public ::testing::Test {
 protected:
  // The folders are made here because ofstream creates none, and a failed open would pass without
  // an exception.
  ConfigTableTest() {
    engine::EngineOptions o;
    o.assetRoot = (dir_.path() / "assets").string();
    o.persistentDataPath = (dir_.path() / "data").string();
    o.manualWallClock = true;
    std::filesystem::create_directories(dir_.path() / "assets" / "Data" / "GameData");
    eng_ = std::make_unique<engine::Engine>(o);
  }
  // Replaces the table's text, then unloads unused assets so that the next load reads the new
  // file. Binary mode keeps CR LF exactly as the test wrote it.
  void WriteProbe(const std::string& text) {
    std::ofstream(dir_.path() / "assets" / "Data" / "GameData" / "Probe", std::ios::binary) << text;
    eng_->assets().UnloadUnused();
  }
  // Triggers the load and returns the exception's text, so a test can compare two failures. After
  // a success the instance stays loaded.
  static std::string LoadError() {
    try {
      DataProbe::Instance();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }
  static const std::string& Cell(ProbeKey k, ProbeType t) { return DataProbe::Instance().GetContentByKeyAndType(k, t); }

  // Declared before the engine and so destroyed after it, which keeps the folder in place while
  // the engine shuts down.
  testsupport::TempDir dir_;
  std::unique_ptr<engine::Engine> eng_;
};

// Two header lines come before the rows, so three keys need at least 5 lines.
const std::string kHeaders = "Key,Value,Flag\nrow,value,flag\n";

TEST_F(ConfigTableTest, LoadsExactlyNPlus2LinesAnEmptyLastLineAndExtraLines) {
  // The three endings are no final newline, a final newline, and a surplus row followed by a blank
  // line. Each gets a folder and an engine of its own.
  for (const std::string tail : {"", "\n", "\nA11,x,y\n\n"}) {
    testsupport::TempDir dir;
    engine::EngineOptions o;
    o.assetRoot = dir.path().string();
    o.persistentDataPath = (dir.path() / "data").string();
    std::filesystem::create_directories(dir.path() / "Data" / "GameData");
    std::ofstream(dir.path() / "Data" / "GameData" / "Probe", std::ios::binary)
        << kHeaders + "A1,1,Y\nA2,2,N\nA10,10,Y" + tail;
    engine::Engine eng(o);
    EXPECT_EQ(Cell(ProbeKey::A10, ProbeType::Value), "10") << testing::PrintToString(tail);
    EXPECT_EQ(DataProbe::Instance().GetContentByKey(ProbeKey::A2).size(), 3u);
  }
}

TEST_F(ConfigTableTest, RowsComeByPositionAndExtraCellsAreIgnored) {
  // The first row belongs to A1 although its own text says A10, because the key cell is plain data
  // and is not matched against the enum.
  WriteProbe(kHeaders + "A10,first,Y,extra,cells\nA1,second,N\nA2,third,Y\n");
  EXPECT_EQ(Cell(ProbeKey::A1, ProbeType::Key), "A10");
  EXPECT_EQ(Cell(ProbeKey::A1, ProbeType::Value), "first");
  EXPECT_EQ(Cell(ProbeKey::A1, ProbeType::Flag), "Y");
  EXPECT_EQ(Cell(ProbeKey::A10, ProbeType::Value), "third");
}

TEST_F(ConfigTableTest, ShortRowsAndMissingLinesFailAndTheNextUseTriesAgain) {
  const std::string cases[] = {
      kHeaders + "A1,1,Y\nA2,2\nA10,10,Y\n",  // one cell short
      kHeaders + "A1,1,Y\n\nA10,10,Y\n",      // a blank line inside the rows
      kHeaders + "A1,1,Y\nA2,2,N",            // a row missing
  };
  for (const std::string& text : cases) {
    WriteProbe(text);
    const std::string first = LoadError();
    EXPECT_NE(first, "no error") << text;
    EXPECT_NE(first.find("Data/GameData/Probe"), std::string::npos) << first;
    // A failed load must leave no instance behind, or the next caller would get a half-filled
    // table instead of the error.
    EXPECT_FALSE(DataProbe::HasInstance());
    EXPECT_EQ(LoadError(), first);  // parsed again, failing the same way
  }
  // The last case is still in place: two headers and two rows make 4 lines where 5 are needed.
  EXPECT_NE(LoadError().find("has 4 lines"), std::string::npos) << LoadError();

  WriteProbe(kHeaders + "A1,1,Y\nA2,2,N\nA10,10,Y\n");
  EXPECT_EQ(LoadError(), "no error");
}

TEST_F(ConfigTableTest, MissingAssetFailsAndALaterLoadSucceeds) {
  // Nothing has written the probe file yet, so this is the error for an absent asset.
  EXPECT_NE(LoadError().find("Data/GameData/Probe"), std::string::npos);
  WriteProbe(kHeaders + "A1,1,Y\nA2,2,N\nA10,10,Y\n");
  EXPECT_EQ(Cell(ProbeKey::A2, ProbeType::Flag), "N");
}

TEST_F(ConfigTableTest, CellsAreNeitherQuotedNorTrimmed) {
  // The quoted comma still splits: the first row becomes A1, "a, b" and Y, so Flag gets b" and the
  // Y is an ignored fourth cell.
  WriteProbe(kHeaders + "A1,\"a,b\",Y\r\nA2, 2 ,N\r\nA10,,Y\r\n");
  EXPECT_EQ(Cell(ProbeKey::A1, ProbeType::Value), "\"a");
  EXPECT_EQ(Cell(ProbeKey::A1, ProbeType::Flag), "b\"");
  EXPECT_EQ(Cell(ProbeKey::A2, ProbeType::Value), " 2 ");
  EXPECT_EQ(Cell(ProbeKey::A2, ProbeType::Flag), "N\r");  // a CR LF text keeps the CR in the last cell
  EXPECT_NE(Cell(ProbeKey::A10, ProbeType::Flag), "Y");
}

TEST_F(ConfigTableTest, TextKeysAreExactMemberNames) {
  WriteProbe(kHeaders + "A1,1,Y\nA2,2,N\nA10,10,Y\n");
  const DataProbe& t = DataProbe::Instance();
  EXPECT_EQ(t.GetContentByKeyAndType("A1", ProbeType::Value), "1");
  // Compares addresses: looking up by text gives the very row that the enum gives, not a copy.
  EXPECT_EQ(&t.GetContentByKey("A10"), &t.GetContentByKey(ProbeKey::A10));
  for (const char* bad : {"a1", "A01", "A3", "", "A1 "})
    EXPECT_THROW(t.GetContentByKeyAndType(bad, ProbeType::Value), std::invalid_argument) << bad;
}

// A cell with n separators gives n + 1 pieces, so "1|2|" gives three and an empty cell gives one
// empty piece, not an empty list.
TEST_F(ConfigTableTest, ContentArrKeepsEmptyPieces) {
  WriteProbe(kHeaders + "A1,,Y\nA2,1|2|,N\nA10,|a||b,Y\n");
  const DataProbe& t = DataProbe::Instance();
  EXPECT_EQ(t.GetContentArr(ProbeKey::A1, ProbeType::Value, '|'), (std::vector<std::string>{""}));
  EXPECT_EQ(t.GetContentArr(ProbeKey::A2, ProbeType::Value, '|'), (std::vector<std::string>{"1", "2", ""}));
  EXPECT_EQ(t.GetContentArr(ProbeKey::A10, ProbeType::Value, '|'), (std::vector<std::string>{"", "a", "", "b"}));
}

// The member order is the file format: spot checks against the values the readers use.
TEST(ConfigTableEnums, MembersHaveTheirValues) {
  // A member added or moved in the middle shifts the ones after it, and since rows go by position,
  // readers would get a neighbour's cells. Where a count is checked, the last member must be one
  // less: 104 members end at 103.
  EXPECT_EQ(TableEnumCount<AudioKey>, 104u);
  EXPECT_EQ(static_cast<int>(AudioKey::merrychristmas), 103);
  EXPECT_EQ(static_cast<int>(AudioKey::Cobwe_eliminateb), 60);
  EXPECT_EQ(static_cast<int>(LanguageENKey::Jinzhu_info), 33);
  EXPECT_EQ(static_cast<int>(LanguageENKey::Liansheng_title), 41);
  EXPECT_EQ(static_cast<int>(LanguageENKey::Setting_title), 89);
  EXPECT_EQ(static_cast<int>(LanguageENKey::Xianshibaoxiang_title), 104);
  EXPECT_EQ(static_cast<int>(LanguageENKey::Xianshibaoxiang_tip2), 105);
  EXPECT_EQ(static_cast<int>(LanguageENKey::Xianshibaoxiang_btn), 107);
  EXPECT_EQ(TableEnumCount<PlotItemKey>, 154u);
  EXPECT_EQ(TableEnumFromName<PlotItemKey>("D1500"), PlotItemKey::D1500);
  EXPECT_EQ(static_cast<int>(PlotItemKey::D1500), 153);
  EXPECT_EQ(TableEnumFromName<PlotTalkKey>("A599"), PlotTalkKey::A599);
  EXPECT_EQ(static_cast<int>(PlotTalkKey::A599), 598);
  EXPECT_EQ(TableEnumFromName<PlotTalkKey>("A600"), std::nullopt);
  EXPECT_EQ(static_cast<int>(ConfigGameShopKey::PiggyBank), 12);
  EXPECT_EQ(static_cast<int>(ConfigGameShopType::IosID), 16);
  EXPECT_EQ(static_cast<int>(GameObjKey::SJ10), 39);
  EXPECT_EQ(static_cast<int>(GameObjType::s_SoundName), 13);
  EXPECT_EQ(static_cast<int>(ConfigPet_maoziKey::A102), 3);
  EXPECT_EQ(TableEnumName(GameTopKey::B), "B");
  EXPECT_EQ(TableEnumCount<PlotExpressionKey>, 27u);
}

}  // namespace
