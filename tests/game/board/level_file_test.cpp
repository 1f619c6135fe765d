// The level file: row flip, targets, spawn weights with their two tunings, the preset refill list, and the
// one clear error of a file that cannot be used.

#include <gtest/gtest.h>

#include "engine/Json.h"
#include "game/board/LevelManage.h"
#include "game/framework/tables/DataManage.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Tests how a level file becomes the state of the LevelManage singleton. A test describes a level
// in a BoardLayout, the fixture registers it as a text asset, and Load reads it back through
// LoadLevelData; tests that need a malformed file edit the JSON and register it again under the
// same path. The singleton lives on between loads, so a later load changes what an earlier
// reference shows, and several tests rely on that to see what a load keeps, replaces or leaves
// alone. The board double here answers GetSutong with true, which the spawn and move adjustment
// depends on.
class FastPlayerBoard : public GameManage {
 public:
  bool GetSutong() override { return true; }
};

class LevelFileTest : public testsupport::ScriptedBoardFixture {
 protected:
  // Registers the file first, then loads it with the level number, losses and difficulty of the
  // same layout. The returned reference is the singleton, not a snapshot: the next load shows
  // through it.
  LevelManage& Load(const BoardLayout& layout) {
    WriteLevel(layout);
    LevelManage::Instance().LoadLevelData(layout.level, layout.loseNum, layout.difficult);
    return LevelManage::Instance();
  }
  // Only the first line differs from the other eight, so a board read upside down shows at once in
  // column 0.
  static std::string Board9x9() {
    std::string rows;
    for (int r = 0; r < 9; ++r) rows += r == 0 ? "A B C D A B C D A\n" : "B C D A B C D A B\n";
    return rows;
  }
  // Keeps the order of the list, so an expected vector checks which key got which weight as well
  // as the values.
  static std::vector<int> Weights(const LevelManage& level) {
    std::vector<int> out;
    for (const auto& o : level.gemSpawnChance) out.push_back(o.value);
    return out;
  }
};

// With nine rows, file row 0 lands at index 8 and file row 8 at index 0. Column 0 therefore reads
// A at the top and B at the bottom; obj[8][1] shows that columns are not mirrored.
TEST_F(LevelFileTest, TheFirstFileRowIsTheTopRowOfTheBoard) {
  BoardLayout layout;
  layout.obj = Board9x9();
  LevelManage& level = Load(layout);
  EXPECT_EQ(DataManage::Instance().GribHeight, 9);
  EXPECT_EQ(level.obj[8][0], "A#1#0");
  EXPECT_EQ(level.obj[0][0], "B#1#0");
  EXPECT_EQ(level.obj[8][1], "B#1#0");
}

TEST_F(LevelFileTest, TheBoardSizeComesFromTheFile) {
  BoardLayout layout;
  layout.obj = "A B C\nB C A\n";
  Load(layout);
  EXPECT_EQ(DataManage::Instance().GribWidth, 3);
  EXPECT_EQ(DataManage::Instance().GribHeight, 2);
}

// The target object is kept across loads. Two pairs in the file leave C with 20, and the following
// load with an empty array still shows C with 20, although that file names no target at all.
TEST_F(LevelFileTest, TheLastTargetPairWinsAndAnEmptyTargetKeepsTheOldOne) {
  BoardLayout layout;
  layout.obj = "A B\n";
  WriteLevel(layout);
  engine::Json doc = engine::Json::parse(LevelJson(layout));
  doc["Objective"]["target"] = engine::Json::parse(R"([{"B": 10}, {"C": 20}])");
  eng().assets().RegisterText("Data/Level/lv1", doc.dump());
  LevelManage& level = LevelManage::Instance();
  level.LoadLevelData(1, 0, false);
  EXPECT_EQ(level.target, (LevelObject{"C", 20}));
  doc["Objective"]["target"] = engine::Json::array();
  eng().assets().RegisterText("Data/Level/lv1", doc.dump());
  level.LoadLevelData(1, 0, false);
  EXPECT_EQ(level.target, (LevelObject{"C", 20}));
}

// In difficult mode with a loss, the weights depend on the number of keys: 5 keys after 2 losses
// become 130, 130, 130, 55, 55. The file gives key k the weight k + 1, so an untouched list reads
// 1, 2, 3 and so on, and cannot be mistaken for a replaced one.
TEST_F(LevelFileTest, DifficultWeightsReplaceTheFilesByKeyCountAndLosses) {
  struct Case {
    int keys, loseNum;
    bool difficult;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {5, 2, true, {130, 130, 130, 55, 55}},
      {4, 1, true, {120, 120, 80, 80}},
      {6, 7, true, {160, 160, 160, 40, 40, 40}},
      {5, 0, true, {1, 2, 3, 4, 5}},   // no loss: the file's
      {3, 2, true, {1, 2, 3}},         // 3 keys: the file's
      {5, 2, false, {1, 2, 3, 4, 5}},  // normal mode: the file's
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    layout.obj = "A B\n";
    layout.difficult = c.difficult;
    layout.loseNum = c.loseNum;
    // Drops the layout's default spawn list; otherwise the keys added below would come on top of
    // it and the key count would be wrong.
    layout.spawn.clear();
    const char* keys[] = {"A", "B", "C", "D", "E", "F"};
    for (int k = 0; k < c.keys; ++k) layout.spawn.push_back({keys[k], k + 1});
    EXPECT_EQ(Weights(Load(layout)), c.expected) << c.keys << " keys, " << c.loseNum << " losses";
  }
}

// On level 150 four colours gain a fifth key, E, and 20 moves become 23. Five colours lose moves
// instead, 20 to 15, and six are left as they are. GetIsSutong tells whether the latest load
// applied the adjustment, not what the player is: it is false on the other levels with the same
// board.
TEST_F(LevelFileTest, TheFastPlayerAdjustmentAppliesOnlyToItsLevels) {
  UseBoard<FastPlayerBoard>();
  auto load = [&](int level, std::vector<LevelObject> spawn) -> LevelManage& {
    BoardLayout layout;
    layout.obj = "A B\n";
    layout.level = level;
    layout.moves = 20;
    layout.spawn = std::move(spawn);
    return Load(layout);
  };
  const std::vector<LevelObject> fourColours{{"A", 10}, {"B", 20}, {"C", 30}, {"D", 40}};
  LevelManage& level = load(150, fourColours);
  EXPECT_EQ(level.gemSpawnChance.back(), (LevelObject{"E", 40}));
  EXPECT_EQ(level.iMove, 23);
  EXPECT_TRUE(level.GetIsSutong());
  for (int unchanged : {151, 101, 126, 176, 201}) {
    load(unchanged, fourColours);
    EXPECT_EQ(level.gemSpawnChance.size(), 4u) << unchanged;
    EXPECT_EQ(level.iMove, 20) << unchanged;
    EXPECT_FALSE(level.GetIsSutong()) << unchanged;
  }
  // None of these four keys is a colour from A on, so the added key is A, with weight 10, where
  // the list holding A to D got E.
  load(150, {{"S1", 5}, {"J", 5}, {"H", 5}, {"CM", 5}});
  EXPECT_EQ(level.gemSpawnChance.back(), (LevelObject{"A", 10}));
  load(150, {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}});
  EXPECT_EQ(level.iMove, 15);
  load(150, {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 1}});
  EXPECT_EQ(level.iMove, 20);
  EXPECT_FALSE(level.GetIsSutong());
}

// Level 150 is one that the adjustment does reach, so the unchanged count of four keys comes from
// the player check and not from the level number.
TEST_F(LevelFileTest, WithoutAFastPlayerNothingChanges) {
  BoardLayout layout;
  layout.obj = "A B\n";
  layout.level = 150;
  EXPECT_EQ(Load(layout).gemSpawnChance.size(), 4u);
}

// Each call takes the next entry of its column: C, then D, then the marker @ for a random piece,
// however often it is asked. An empty column gives @ from the first call.
TEST_F(LevelFileTest, TheRefillListHandsOutEachColumnBottomFirstThenRandom) {
  BoardLayout layout;
  layout.obj = "A B\nB A\nA B\n";
  layout.refill = {{"C", "D"}, {}};
  LevelManage& level = Load(layout);
  EXPECT_EQ(level.HandOutYuliu(0), "C");
  EXPECT_EQ(level.HandOutYuliu(0), "D");
  EXPECT_EQ(level.HandOutYuliu(0), "@");
  EXPECT_EQ(level.HandOutYuliu(0), "@");
  EXPECT_EQ(level.HandOutYuliu(1), "@");
  layout.refill.clear();
  // Refill lists are stored per level number, so a new number keeps the list registered for level
  // 1 out of this load.
  layout.level = 2;
  Load(layout);
  EXPECT_EQ(level.HandOutYuliu(0), "@");
}

// The good load leaves 17 moves and level index 1. Each broken file is registered as level 5, so a
// loader that stored anything before it had checked the whole file would show here as another move
// count or index.
TEST_F(LevelFileTest, ABrokenFileIsOneErrorNamingFileAndKeyAndChangesNothing) {
  BoardLayout good;
  good.obj = "A B\nB A\n";
  good.moves = 17;
  Load(good);
  const engine::Json base = engine::Json::parse(LevelJson(good));
  struct Case {
    const char* name;
    std::function<void(engine::Json&)> edit;
    std::string text;  // replaces the file when set
    const char* message;
  };
  const std::vector<Case> cases = {
      {"not JSON", nullptr, "{\"Objective\": ", "is not JSON"},
      {"missing key", [](engine::Json& j) { j["Objective"].erase("imove"); }, "", "Objective.imove: missing"},
      {"wrong type", [](engine::Json& j) { j["levelMasteryScore2"] = "x"; }, "",
       "levelMasteryScore2: is not an integer"},
      {"too few rows", [](engine::Json& j) { j["board"]["top"].erase(1); }, "", "board.top: has 1 rows"},
      {"too few cells", [](engine::Json& j) { j["board"]["down"][1].erase(0); }, "", "board.down[1]: has 1 cells"},
      {"short obj code", [](engine::Json& j) { j["board"]["obj"][0][1] = "A#1"; }, "",
       "board.obj[0][1]: \"A#1\" has fewer than three fields"},
      {"empty spawn list", [](engine::Json& j) { j["gemSpawnChance"] = engine::Json::object(); }, "",
       "gemSpawnChance: is empty"},
      {"unknown floor", [](engine::Json& j) { j["board"]["floor"][0][0] = "Q#0#0"; }, "",
       "board.floor[0][0]: floor kind \"Q\""},
      {"board far wider than its rows", [](engine::Json& j) { j["board"]["visibleSize"]["width"] = 2000000000; }, "",
       "board.floor[0]: has 2 cells"},
      {"negative weight", [](engine::Json& j) { j["gemSpawnChance"]["B"] = -1; }, "", "gemSpawnChance.B: is negative"},
      {"weights past a draw's range",
       [](engine::Json& j) {
         // Each weight fits an int, but the sum is 2147483000 + 1000 + 1 + 1 = 2147484002, which
         // is 355 above the largest 32-bit int, 2147483647.
         j["gemSpawnChance"] = {{"A", 2147483000}, {"B", 1000}, {"C", 1}, {"D", 1}};
       },
       "", "gemSpawnChance: the weights add up to more than"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // A case has either a raw text or an edit. The not JSON case has no edit function, and calling
    // an empty std::function throws, so its text must not be empty.
    if (text.empty()) {
      // Works on a copy, so the edits of one case do not pile up in the next.
      engine::Json doc = base;
      c.edit(doc);
      text = doc.dump();
    }
    eng().assets().RegisterText("Data/Level/lv5", text);
    try {
      LevelManage::Instance().LoadLevelData(5, 0, false);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const LevelLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("Data/Level/lv5: "), std::string::npos) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(LevelManage::Instance().iMove, 17) << c.name;
    EXPECT_EQ(LevelManage::Instance().iLevelIndex, 1) << c.name;
  }
  try {
    LevelManage::Instance().LoadLevelData(1501, 0, false);  // 1-1500 ship
    ADD_FAILURE() << "a missing level loaded";
  } catch (const LevelLoadError& e) {
    EXPECT_STREQ(e.what(), "Data/Level/lv1501: (file): missing");
  }
}

// The obj cell N stands where the floor has X. The field count that rejects A#1 on an ordinary
// cell is not asked for there.
TEST_F(LevelFileTest, AShortObjCodeInAHoleIsNoError) {
  BoardLayout layout;
  layout.obj = "A B\nB N\n";
  layout.floor = "N N\nN X\n";
  EXPECT_NO_THROW(Load(layout));
}

TEST_F(LevelFileTest, ABrokenRefillListStopsTheLoad) {
  BoardLayout layout;
  layout.obj = "A B\n";
  WriteLevel(layout);
  // Registered after WriteLevel so that it replaces whatever list that wrote. The level file
  // itself stays valid, which leaves the refill list as the only cause of the error.
  eng().assets().RegisterText("Data/CandyList/lv1", R"({"candy": [["A"]]})");
  EXPECT_THROW(LevelManage::Instance().LoadLevelData(1, 0, false), LevelLoadError);
}

// The same level exists twice: 20 moves in the assets and, in developer builds, 33 in the folder
// named by the setting. The move count shows which file was read, and isEditor must agree with it.
TEST_F(LevelFileTest, TheDeveloperFolderIsReadOnlyInDeveloperBuilds) {
  eng().settings().SetString(LevelManage::kDevFolderKey, dataDir().string());
  BoardLayout layout;
  layout.obj = "A B\n";
  WriteLevel(layout);
#if MATCH3_DEV_TOOLS
  std::filesystem::create_directories(dataDir() / "Level");
  BoardLayout dev = layout;
  dev.moves = 33;
  ASSERT_TRUE(eng().storage().WriteText(dataDir() / "Level" / "lv1.txt", LevelJson(dev)));
  board().InitGame(1, 0, false);
  EXPECT_TRUE(board().isEditor);
  EXPECT_EQ(LevelManage::Instance().iMove, 33);
#else
  board().InitGame(1, 0, false);
  EXPECT_FALSE(board().isEditor);
  EXPECT_EQ(LevelManage::Instance().iMove, 20);
#endif
  // The developer file stays on disk and only the setting goes. The next start must fall back to
  // the asset and clear isEditor, which would otherwise carry over from the game before.
  eng().settings().DeleteKey(LevelManage::kDevFolderKey);
  board().ExitGame();
  board().InitGame(1, 0, false);
  EXPECT_FALSE(board().isEditor);
  EXPECT_EQ(LevelManage::Instance().iMove, 20);
}

}  // namespace
