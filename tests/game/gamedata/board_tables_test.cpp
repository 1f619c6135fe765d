// The board element tables and their placeholder assets: the validator's board rules on broken copies of the
// shipped tables, and the placeholders the board's loaders get.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Skeleton.h"
#include "game/app/GameSetup.h"
#include "game/gamedata/ConfigTables.h"
#include "tests/game/gamedata/TableValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each problem gets its own indented line with a leading newline, so the result can be appended
// directly to a failure message. An empty list gives an empty string, in which any search for a
// problem's text fails.
std::string Lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += "\n  " + p;
  return out;
}

// One cell to overwrite: the row is found by its first cell, the column by its header name. The
// value is written as it is, without quoting, so a comma in it would shift the cells after it.
struct CellEdit {
  std::string key;
  std::string column;
  std::string value;
};

// Builds a changed copy of one shipped table in a temporary directory and validates it as though
// it were the shipped one. The other tables and the assets still come from the installed game, so
// a broken reference is checked against real neighbours.
class BoardTablesTest : public testsupport::EngineFixture {
 protected:
  // The base class is constructed first, so the engine already exists here. googletest makes a new
  // fixture object for each test, so each test starts with its own installation.
  BoardTablesTest() { InstallGame(eng()); }

  // The shipped table with some cells changed, validated with the installed game's assets.
  std::vector<std::string> ProblemsOfCopy(const std::string& table, const std::vector<CellEdit>& edits) {
    // The lookup result is dereferenced unchecked, as is the resolved path below: the table must
    // be one the validator knows and must exist among the game's assets.
    const tablecheck::TableShape& shape = *tablecheck::FindTable(table);
    const std::string resource = "Data/GameData/" + table;
    std::ifstream in(*eng().assets().Resolve(resource, engine::AssetKind::Text), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Edits apply in order to the same lines, so a later edit of a row builds on the earlier one.
    // The two edits of row D in GameDown rely on this.
    for (const CellEdit& e : edits) {
      // The index is the column's place in the validator's shape, so it fits the file only while
      // both list the columns in the same order. An unknown name gives the number of columns, one
      // past the last valid index.
      const size_t column =
          static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), e.column) - shape.columns.begin());
      bool edited = false;
      for (size_t i = 2; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        // std::getline yields nothing after a final separator, so an empty last cell would be
        // lost. With the extra comma, "a,b," is split as "a,b,," and gives "a", "b" and "". It
        // also gives a blank line one empty cell, so cells[0] exists.
        std::stringstream split(lines[i] + ",");
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        if (cells[0] != e.key || column >= cells.size()) continue;
        cells[column] = e.value;
        lines[i].clear();
        for (size_t c = 0; c < cells.size(); ++c) lines[i] += (c ? "," : "") + cells[c];
        edited = true;
      }
      // Without this check a mistyped key or column would leave the table intact, and the case
      // would fail later with a confusing message. It cannot be an ASSERT, because those return
      // void and this function returns a list.
      EXPECT_TRUE(edited) << table << " has no cell " << e.key << "/" << e.column;
    }

    // An output stream does not create missing directories. Repeating the call for a later case is
    // harmless, since existing directories are accepted.
    std::filesystem::create_directories(dir_.path() / "Data" / "GameData");
    const auto copy = dir_.path() / "Data" / "GameData" / (table + ".csv");
    // Opening truncates, so when several cases use the same table each one replaces the copy left
    // by the case before.
    std::ofstream out(copy, std::ios::binary);
    for (const auto& line : lines) out << line << "\n";
    // The validator reads the copy while this function is still running, so buffered lines must
    // reach the file first.
    out.close();

    tablecheck::Context ctx = tablecheck::EngineContext(eng());
    ctx.assetRoot = dir_.path();
    // The original resolver is saved before it is replaced. The new one captures it by value and
    // falls back to it; going through ctx.resolve instead would make it call itself.
    auto shipped = ctx.resolve;
    ctx.resolve = [=](std::string_view path) -> std::optional<std::filesystem::path> {
      // Only the edited table is redirected. Copies of other tables left in the directory by
      // earlier cases are not picked up here.
      if (path == resource) return copy;
      return shipped(path);
    };
    return tablecheck::ValidateTable(ctx, shape);
  }

 private:
  // Shared by all the copies one test makes, so it has to outlive each ProblemsOfCopy call.
  testsupport::TempDir dir_;
};

TEST_F(BoardTablesTest, BrokenCopiesAreReportedWithFileRowAndCell) {
  struct Case {
    std::string table;
    // Usually one edit is enough. A rule about two cells together, such as an animation combined
    // with a next level, may need both set.
    std::vector<CellEdit> edits;
    std::string expected;  // a problem that must be reported
  };
  // Chain cases change one link and rely on the shipped table for the rest: ICE4 already leads
  // through ICE3 and ICE2 to ICE1, so pointing ICE1 at ICE4 closes the ring. A change to those
  // shipped links also changes the expected text, as does moving a row, because the messages
  // contain line numbers.
  const Case cases[] = {
      // Chains of next levels end, and name rows.
      {"GameTop",
       {{"A1", "s_NextLevel", "A2"}},
       "Data/GameData/GameTop.csv:3: row A1, column s_NextLevel \"A2\": the chain A1 -> A2 -> A1 never ends"},
      {"GameDown",
       {{"ICE1", "s_NextLevelKey", "ICE4"}},
       "Data/GameData/GameDown.csv:3: row ICE1, column s_NextLevelKey \"ICE4\": the chain ICE1 -> ICE4 -> ICE3 -> "
       "ICE2 -> ICE1 never ends"},
      {"GameObj",
       {{"S2", "s_NextLevelKey", "S0"}},
       "Data/GameData/GameObj.csv:11: column s_NextLevelKey \"S0\": names no row of GameObj"},
      {"GameDown",
       {{"D", "s_Anim", "GameScene/GameObj/Anim/Hairball/hairball"}, {"D", "s_NextLevelKey", "ICE1"}},
       "Data/GameData/GameDown.csv:7: row D, column s_NextLevelKey \"ICE1\": an under-layer with an animation has "
       "no next level"},
      // Ids.
      {"GameObj", {{"Z2", "id", "21"}}, "Data/GameData/GameObj.csv:15: row Z2, column id \"21\": row Z1 has this id"},
      {"GameObj", {{"B", "id", "60"}}, "Data/GameData/GameObj.csv:4: row B, column id \"60\": colour B has id 1"},
      {"GameObj", {{"S1", "id", "7a"}}, "Data/GameData/GameObj.csv:10: column id \"7a\": not a whole number"},
      // Flags and functions the rules depend on.
      {"GameObj",
       {{"A", "b_ByGroundRemove", "1"}},
       "Data/GameData/GameObj.csv:3: row A, column b_ByGroundRemove \"1\": hits from beside must not remove"},
      {"GameObj",
       {{"CM", "s_Anim", "GameScene/GameObj/Anim/Pot/pot_1"}},
       "Data/GameData/GameObj.csv:22: row CM, column s_Anim \"GameScene/GameObj/Anim/Pot/pot_1\": the cake's look"},
      {"GameObj",
       {{"SJ3", "i_Function", "9"}},
       "Data/GameData/GameObj.csv:35: row SJ3, column i_Function \"9\": a pot has the function of its full pot SJ5"},
      {"GameObj",
       {{"YU5", "b_Drop", "0"}},
       "Data/GameData/GameObj.csv:27: row YU5, column b_Drop \"0\": a spawned fish box falls"},
      {"GameObj",
       {{"S1", "s_ResName2", ""}},
       "Data/GameData/GameObj.csv:10: row S1, column s_ResName2 \"\": a piece that counts toward a target needs"},
      {"GameFloor", {{"W", "isnull", "N"}}, "Data/GameData/GameFloor.csv:1: no floor kind is a fall-through hole"},
      {"GameCollect",
       {{"I2_2", "i_Direction", "0"}},
       "Data/GameData/GameCollect.csv:5: row I2_2, column i_Direction \"0\": the upright form has direction 1"},
      {"GameCollect",
       {{"I1", "i_Num", "3"}},
       "Data/GameData/GameCollect.csv:3: row I1, column i_Num \"3\": a collectable covers 1, 2, 4, 6 or 9 cells"},
      // Every sprite, template and clip named exists.
      {"GameObj",
       {{"H", "s_ResName", "ingredient_big"}},
       "Data/GameData/GameObj.csv:21: row H, column s_ResName \"ingredient_big\": "
       "GameScene/GameObj/Element/Candy/ingredient_big is not a registered sprite"},
      {"GameCollect",
       {{"I1", "s_ResName", "collect_round"}},
       "Data/GameData/GameCollect.csv:3: row I1, column s_ResName \"collect_round\": "
       "GameScene/GameObj/Element/Collect/collect_round_shadow is not a registered sprite"},
      {"GameObj",
       {{"MQ", "s_Anim", "GameScene/GameObj/Anim/Hairball/hairball2"}},
       "Data/GameData/GameObj.csv:32: row MQ, column s_Anim \"GameScene/GameObj/Anim/Hairball/hairball2\": "
       "GameScene/GameObj/Anim/Hairball/hairball2 is not a registered template"},
      {"GameObj",
       {{"J", "s_Anim", "GameScene/GameObj/Anim/Trapped/trapped_1"}},
       "Data/GameData/GameObj.csv:20: row J, column s_Anim \"GameScene/GameObj/Anim/Trapped/trapped_1\": "
       "GameScene/GameObj/Anim/Trapped/trapped_11 is not a registered template"},
      {"GameObj",
       {{"MB", "s_Anim", "GameScene/GameObj/Anim/Pot/pot_1"}},
       "Data/GameData/GameObj.csv:31: row MB, column s_Anim \"GameScene/GameObj/Anim/Pot/pot_1\": skeleton \"pot_1\" "
       "has no clip \"breadmaker_01\" in Config/SkeletonClips"},
      {"GameObj",
       {{"YU3", "id", "52"}},
       "Data/GameData/GameObj.csv:25: row YU3, column id \"52\": a fish box reached by a hit has an id with a fish"},
  };
  // Every case starts again from the shipped table, so edits do not add up from one case to the
  // next.
  for (const Case& c : cases) {
    const auto problems = ProblemsOfCopy(c.table, c.edits);
    bool found = false;
    // rfind with position 0 matches only at the start, so this is a prefix test. Expected texts
    // may stop before the end of a message, and other problems caused by the same edit are
    // tolerated.
    for (const auto& p : problems) found |= p.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << "expected " << c.expected << "; got:" << Lines(problems);
  }
}

// Without the game's registrations the board tables' templates do not exist: the shipped tables pass because
// the assets are there, not because nothing is looked up. (The board's sprites are generated files, which a
// bare engine finds as well.)
class BareEngineTest : public testsupport::EngineFixture {};

// The second expectation gives the first its meaning: an empty problem list would also lack the
// sprite message, but it could not contain the missing template.
TEST_F(BareEngineTest, BoardTablesNeedTheGameInstalled) {
  const auto ctx = tablecheck::EngineContext(eng());
  const auto problems = tablecheck::ValidateTable(ctx, *tablecheck::FindTable("GameObj"));
  const std::string all = Lines(problems);
  EXPECT_EQ(all.find("GameScene/GameObj/Element/Candy/candy_1 is not a registered sprite"), std::string::npos) << all;
  EXPECT_NE(all.find("GameScene/GameObj/Anim/Pot/pot_1 is not a registered template"), std::string::npos) << all;
}

TEST_F(BoardTablesTest, CellsAreLookedUpByRowAndColumn) {
  const auto ctx = tablecheck::EngineContext(eng());
  const auto floor = tablecheck::TableCells::Read(ctx, "GameFloor");
  EXPECT_TRUE(floor.HasRow("K"));
  EXPECT_FALSE(floor.HasRow("Q"));
  EXPECT_TRUE(floor.Flag("W", "isnull"));
  EXPECT_TRUE(floor.Flag("W", "ismovedown"));
  EXPECT_FALSE(floor.Flag("E", "ismovedown"));
  // A null pointer means there is no such column, while an empty cell gives a pointer to an empty
  // string, as SJ10's sound name shows below. Callers must keep the two apart.
  EXPECT_EQ(floor.Get("X", "nocolumn"), nullptr);
  const auto pieces = tablecheck::TableCells::Read(ctx, "GameObj");
  EXPECT_EQ(pieces.Int("SJ10", "id"), 62);
  ASSERT_NE(pieces.Get("SJ10", "s_SoundName"), nullptr);  // the last cell, empty
  EXPECT_EQ(*pieces.Get("SJ10", "s_SoundName"), "");
  // A cell that holds no whole number gives nullopt rather than 0, so it cannot be mistaken for a
  // real value.
  EXPECT_EQ(pieces.Int("SJ10", "s_Anim"), std::nullopt);
}

// The board's assets answer its loaders: skeletons named for their clip manifest sections, textures for the
// under-layers, a readable underframe tile.
TEST_F(BoardTablesTest, PlaceholdersServeTheBoardsLoaders) {
  const auto& pieces = DataGameObj::Instance();
  // Keys are numbered from 0 in row order, so k serves both as the key and as the index into the
  // names further down.
  for (size_t k = 0; k < DataGameObj::kRowCount; ++k) {
    const auto key = static_cast<GameObjKey>(k);
    const std::string anim = pieces.GetContentByKeyAndType(key, GameObjType::s_Anim);
    if (anim.empty()) continue;
    // For function 2 the cell holds only the stem of two templates, ending in 1 and 2. This is why
    // the broken copy with "trapped_1" above is reported as missing "trapped_11".
    const bool byCover = pieces.GetContentByKeyAndType(key, GameObjType::i_Function) == "2";
    for (const std::string& path :
         byCover ? std::vector<std::string>{anim + "1", anim + "2"} : std::vector<std::string>{anim}) {
      engine::GameObject* obj = eng().Instantiate(path, nullptr);
      ASSERT_NE(obj, nullptr) << path;
      auto* skeleton = obj->GetComponent<engine::Skeleton>();
      ASSERT_NE(skeleton, nullptr) << path;
      const std::string name(TableEnumInfo<GameObjKey>::names[k]);
      if (name.rfind("SJ", 0) == 0) {
        EXPECT_FALSE(skeleton->Play("03", false)->missing()) << path;
      }
      if (name == "MB") {
        EXPECT_FALSE(skeleton->Play("breadmaker_02", false)->missing()) << path;
      }
      if (name == "MQ") {
        // No clip is played first, so the template itself must start this one when it is
        // instantiated.
        EXPECT_EQ(skeleton->currentClipName(), "fx_moqiu_01_static");
        EXPECT_FALSE(skeleton->current()->missing());
      }
    }
  }

  auto ice = eng().assets().LoadTexture("GameScene/GameObj/Element/Down/ice_2");
  ASSERT_TRUE(ice);
  EXPECT_EQ(ice->width, 76);

  auto tile = eng().assets().LoadTexture("GameScene/GameObj/Element/Cell/game_underframe_1");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->width, 76);
  EXPECT_EQ(tile->height, 76);
  EXPECT_TRUE(tile->readable);
  // One entry per pixel, 5776 in all, so the pixel data is really loaded and not just the size.
  EXPECT_EQ(tile->pixels.size(), 76u * 76u);

  auto cake = eng().assets().LoadSprite("GameScene/GameObj/Element/Candy/cake_1");
  ASSERT_TRUE(cake);
  EXPECT_EQ(cake->rect.width, 152);  // drawn over the cake's 2x2 block
}

}  // namespace
