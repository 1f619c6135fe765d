// The story tables' and the chunk map points' rules on broken copies of the shipped files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/gamedata/TableValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs the given lines through the validator as if they were the table's file, with the sprite
// lookup replaced.
std::vector<std::string> Problems(const std::string& table, const std::vector<std::string>& lines) {
  return tablecheck::ProblemsOfLines(table, lines, [](tablecheck::Context& ctx) {
    // Any path under this folder counts as an existing sprite, and a path elsewhere as a missing
    // one, so the result does not depend on the sprite files.
    ctx.spriteExists = [](std::string_view path) { return path.starts_with("UI/MissionTalk/Rose/"); };
  });
}

class StoryTablesTest : public testsupport::EngineFixture {};

TEST_F(StoryTablesTest, BrokenCopiesAreReported) {
  struct Case {
    std::string table;
    size_t line;  // 0-based line to replace
    std::string row;
    std::string expected;
  };
  // Messages count lines from 1, so index 2, the first row after the two header lines, is reported
  // as ":3:". An empty piece still takes a slot: "A1@|D1||C2" names 4. The speaker is marked with
  // @, and both two marks and none break the rule of one speaker.
  const std::vector<Case> cases = {
      {"PlotTalk", 2, "A1,A1@|D1,B1@,c,Hi", "Data/GameData/PlotTalk.csv:3: a line has one speaker"},
      {"PlotTalk", 2, "A1,A1|D1,B1,c,Hi", "Data/GameData/PlotTalk.csv:3: a line has one speaker"},
      {"PlotTalk", 2, "A1,A1@@,B1,c,Hi", "Data/GameData/PlotTalk.csv:3: Left entry \"A1@@\" has more than one @"},
      {"PlotTalk", 2, "A1,A1@|D1||C2,B1,c,Hi", "Data/GameData/PlotTalk.csv:3: Left names 4 slots"},
      {"PlotTalk", 2, "A1,A1@|E1,B1,c,Hi", "Data/GameData/PlotTalk.csv:3: Left entry \"E1\" names no expression"},
      {"PlotTalk", 2, "A1,A1@,B1|B1,c,Hi", "Data/GameData/PlotTalk.csv:3: Right names B1 twice"},
      {"PlotTalk", 2, "A1,A1@,B1,c,", "Data/GameData/PlotTalk.csv:3: column EN \"\": empty"},
      {"PlotExpression", 2, "A1,UI/Other/A1,c,Poppy", "Data/GameData/PlotExpression.csv:3: Path \"UI/Other/A1\""},
      {"PlotExpression", 26, "D1,UI/MissionTalk/Rose/D1,c,", "Data/GameData/PlotExpression.csv:27: column EN"},
      {"MapLevelPoint", 3, "A2,0,500,6100,1", "Data/GameData/MapLevelPoint.csv:4: Y must fall along a section"},
      {"MapLevelPoint", 3, "A2,0,950,5950,1", "Data/GameData/MapLevelPoint.csv:4: column X \"950\": outside"},
      {"MapLevelPoint", 3, "A2,1,500,5950,1", "Data/GameData/MapLevelPoint.csv:4: MapIndex is 0"},
      {"MapLevelPoint", 3, "A2,0,500,5950,0", "Data/GameData/MapLevelPoint.csv:4: column IsLevel \"0\""},
  };
  // The unchanged tables must pass first; otherwise a problem found below might not come from the
  // replaced row.
  for (const std::string table : {"PlotTalk", "PlotExpression", "MapLevelPoint"})
    EXPECT_TRUE(Problems(table, tablecheck::ShippedLines(eng().assets().root(), table)).empty()) << table;
  for (const Case& c : cases) {
    std::vector<std::string> lines = tablecheck::ShippedLines(eng().assets().root(), c.table);
    // Stops the test here, since writing past the end of the vector below would be undefined.
    ASSERT_GT(lines.size(), c.line);
    lines[c.line] = c.row;
    bool found = false;
    std::string got;
    for (const std::string& p : Problems(c.table, lines)) {
      // With position 0, rfind matches only at the start, so the file name and line number are
      // checked along with the text. The loop goes on after a match to collect every message for
      // the failure output.
      found |= p.rfind(c.expected, 0) == 0;
      got += "\n  " + p;
    }
    EXPECT_TRUE(found) << c.row << ": expected " << c.expected << "; got:" << got;
  }
}

}  // namespace
