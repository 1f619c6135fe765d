// The chest tables' rules on broken copies of the shipped star chest, and the chest skeletons' clips.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Skeleton.h"
#include "tests/game/gamedata/TableValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

// Checks lines held in memory, so these cases need no temporary copy on disk.
std::vector<std::string> Problems(const std::string& table, const std::vector<std::string>& lines) {
  return tablecheck::ProblemsOfLines(table, lines);
}

class ChestTablesTest : public testsupport::EngineFixture {};

TEST_F(ChestTablesTest, BrokenCopiesOfTheStarChestAreReported) {
  const std::vector<std::string> shipped = tablecheck::ShippedLines(eng().assets().root(), "ConfigStarChest");
  // The cases index lines up to 11, so a shorter table has to stop the test here.
  ASSERT_EQ(shipped.size(), 12u);
  // The unchanged table must give no problems; otherwise a match below could come from the shipped
  // data and not from the replaced row.
  ASSERT_TRUE(Problems("ConfigStarChest", shipped).empty());
  struct Case {
    size_t line;  // 0-based line to replace
    // Replaces the whole line. The cells are key, Pos, Name, Reward, Number and Weight, and each
    // case puts one bad value among otherwise acceptable ones.
    std::string row;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {11, "A10,3,Line Blasters,1,2,1",
       "Data/GameData/ConfigStarChest.csv:12: the last row of card position 3 weighs 1"},
      {4, "A3,1,Coins,8,300,0", "Data/GameData/ConfigStarChest.csv:5: the last row of card position 1 weighs 0"},
      {5, "A4,2,Line Blaster,9,1,4", "Data/GameData/ConfigStarChest.csv:6: column Reward \"9\": outside 1..8"},
      {6, "A5,2,Area Bomb,2,0,3", "Data/GameData/ConfigStarChest.csv:7: column Number \"0\": outside"},
      {7, "A6,4,Rainbow Ball,3,1,3", "Data/GameData/ConfigStarChest.csv:8: column Pos \"4\": outside 1..3"},
      {8, "A7,3,,7,1,4", "Data/GameData/ConfigStarChest.csv:9: column Name \"\": empty"},
      {9, "A8,3,Hammer,4,1,2.5", "Data/GameData/ConfigStarChest.csv:10: column Weight \"2.5\": not a whole number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = shipped;
    lines[c.line] = c.row;
    bool found = false;
    std::string got;
    for (const std::string& p : Problems("ConfigStarChest", lines)) {
      found |= p.rfind(c.expected, 0) == 0;
      got += "\n  " + p;
    }
    EXPECT_TRUE(found) << c.row << ": expected " << c.expected << "; got:" << got;
  }
  // No row for position 2: the opening could not draw its second card.
  std::vector<std::string> noSecond = shipped;
  // Moves the three rows of position 2 to position 1. The position directly follows the key, so
  // the first ",2," is that cell and not a later number. If a row had no such text, replace would
  // throw std::out_of_range.
  for (size_t line : {5u, 6u, 7u}) noSecond[line].replace(noSecond[line].find(",2,"), 3, ",1,");
  const auto problems = Problems("ConfigStarChest", noSecond);
  // Exactly one problem shows that the moved rows are still valid under position 1 and only the
  // gap is reported. No single row is to blame, so the message carries the last line of the file.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("Data/GameData/ConfigStarChest.csv:12: no row for card position 2", 0), 0u)
      << problems[0];
}

// Parses the clip manifest directly, so no skeleton has to be instantiated.
TEST_F(ChestTablesTest, EveryChestSkeletonDropsIdlesAndReleasesOneCardPerOpeningClip) {
  std::ifstream in(eng().assets().root() / "Config" / "SkeletonClips.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const engine::SkeletonClipLibrary lib = engine::SkeletonClipLibrary::Parse(engine::Json::parse(text.str()));
  for (const char* skeleton : {"fx_ui_xingxingbaoxiang", "fx_ui_guankabaoxiang", "fx_ui_xianshibaoxiang"}) {
    for (const char* clip : {"diaoluo", "static"}) EXPECT_NE(lib.Find(skeleton, clip), nullptr) << skeleton << clip;
    for (const char* clip : {"open_01", "open_02", "open_03"}) {
      const engine::SkeletonClip* c = lib.Find(skeleton, clip);
      // The events are read through this pointer, so a missing clip must end the test.
      ASSERT_NE(c, nullptr) << skeleton << " " << clip;
      int stars = 0;
      // Each match adds 1. An event timed after the clip's end is not counted, so a clip whose
      // only star comes too late gives 0 and fails, just as one with two stars does.
      for (const auto& e : c->events) stars += e.name == "light_star" && e.time <= c->duration;
      EXPECT_EQ(stars, 1) << skeleton << " " << clip;
    }
  }
}

}  // namespace
