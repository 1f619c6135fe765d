// Several levels in a row through the executable (--levels): the first level's win leads straight into the
// second, the second's back to the map, whose after-win sequence, guide and tip window the driver goes through
// before it starts the third; a release run prints the map's lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/match3/GameRun.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// The lines of `text` without their time stamps.
std::vector<std::string> Unstamped(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t close = line.find("s] ");
    out.push_back(line.starts_with("[") && close != std::string::npos ? line.substr(close + 3) : line);
  }
  return out;
}

// The index of the first line from `from` on that starts with `start`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& start, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
    if (lines[i].starts_with(start)) return i;
  return -1;
}

class LevelsRunTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::vector<std::string> Env() const { return {"XDG_DATA_HOME=" + (dir.path() / "home").string()}; }
};

TEST_F(LevelsRunTest, ThreeEasyLevelsInARowGoThroughTheWinWindowsTheMapsAfterWinItsGuideAndItsTipWindow) {
  const GameRun run = RunGame({"--levels", "3", "--seed", "1"}, dir.path(), Env());
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const std::vector<std::string> lines = Unstamped(run.out);
  const int first = Find(lines, "play 1/3: level 1"), second = Find(lines, "play 2/3: level 2", first),
            third = Find(lines, "play 3/3: level 3", second), end = Find(lines, "levels: ", third);
  ASSERT_TRUE(first >= 0 && second > first && third > second && end > third) << run.out;
  EXPECT_EQ(lines[end], "levels: 3 played, 3 won") << run.out;
  for (int from : {first, second, third}) {
    const int result = Find(lines, "result ", from);
    ASSERT_GE(result, 0) << run.out;
    EXPECT_TRUE(lines[result].starts_with("result win: ")) << lines[result];
  }

  // Level 1's win window starts level 2 at once; level 2's leads to the map.
  const int win1 = Find(lines, "press WinWindow.OnClickClose", first);
  ASSERT_TRUE(win1 > first && win1 < second) << run.out;
  EXPECT_EQ(Find(lines, "scene loaded: LevelScene", win1), Find(lines, "scene loaded: LevelScene", second));
  // Back on the map with 2 levels passed: the after-win sequence, then the star chest's guide, ended by the
  // chest, whose tip window is closed before the play button is tapped.
  const int map = Find(lines, "scene loaded: LevelScene", second);
  ASSERT_TRUE(map > second && map < third) << run.out;
  const int stars = Find(lines, "after-win stars ", map), initEnd = Find(lines, "initEnd", stars),
            guide = Find(lines, "guide shown GameGuid_01", map),
            chest = Find(lines, "press LevelSceneBtn.ClickStarBox", guide),
            tip = Find(lines, "press StarChestTipWindow.OnClickClose", chest),
            play = Find(lines, "press LevelSceneBtn.PlayGame", tip),
            start = Find(lines, "press PlayWindow.OnClick", play);
  EXPECT_TRUE(stars > map && initEnd > stars && guide > map && chest > initEnd && tip > chest && play > tip &&
              start > play && third > start)
      << run.out;
  // The run ends once the last level's end has led back to the map and its start-up has ended.
  EXPECT_GT(Find(lines, "initEnd", third), third) << run.out;
}

// A lost level's retry window is closed: back on the map, without an after-win sequence, the same level is
// played again (from the level file given), and a loss counts as a level played.
TEST_F(LevelsRunTest, ALostLevelIsClosedAtItsRetryWindowAndPlayedAgainFromTheMap) {
  // Level 8 with a single move: lost each time.
  std::ostringstream shipped;
  shipped << std::ifstream(fs::path(MATCH3_ASSET_DIR) / "Data" / "Level" / "lv8.json").rdbuf();
  const std::string oneMove = std::regex_replace(shipped.str(), std::regex("\"imove\": *[0-9]+"), "\"imove\": 1");
  ASSERT_NE(oneMove, shipped.str());
  const fs::path lv = dir.path() / "lv8.json";
  std::ofstream(lv) << oneMove;
  const GameRun run = RunGame({"--levels", "2", "--level", "8", "--level-file", lv.string()}, dir.path(), Env());
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const std::vector<std::string> lines = Unstamped(run.out);
  const int first = Find(lines, "play 1/2: level 8"), lost = Find(lines, "result lose: ", first),
            retry = Find(lines, "press RePlayWindow.OnClickClose", lost),
            map = Find(lines, "scene loaded: LevelScene", retry), again = Find(lines, "play 2/2: level 8", map),
            end = Find(lines, "levels: ", again);
  ASSERT_TRUE(first >= 0 && lost > first && retry > lost && map > retry && again > map && end > again) << run.out;
  EXPECT_GT(Find(lines, "result lose: ", again), again) << run.out;
  EXPECT_EQ(Find(lines, "after-win ", first), -1) << run.out;
  EXPECT_EQ(lines[end], "levels: 2 played, 0 won") << run.out;
}

TEST_F(LevelsRunTest, ALevelThatCannotBeLoadedStopsTheRunWithStatusOne) {
  // Every level 1-1500 ships, so the level comes from a broken file.
  const std::filesystem::path broken = dir.path() / "broken.json";
  std::ofstream(broken) << "{ not a level";
  const GameRun missing =
      RunGame({"--levels", "2", "--level", "1500", "--level-file", broken.string()}, dir.path(), Env());
  EXPECT_EQ(missing.code, 1) << missing.out;
  const std::vector<std::string> lines = Unstamped(missing.out);
  EXPECT_GE(Find(lines, "result error: CandyGameManage: level "), 0) << missing.out;
  EXPECT_GE(Find(lines, "levels: 1 played, 0 won; stopped: a level cannot be loaded"), 0) << missing.out;
}

}  // namespace
