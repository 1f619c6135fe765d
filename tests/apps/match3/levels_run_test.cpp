// Several levels in a row through the executable (--levels).

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/match3/GameRun.h"
#include "tests/support/EngineFixture.h"

namespace {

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

TEST_F(LevelsRunTest, ALevelThatCannotBeLoadedStopsTheRunWithStatusOne) {
  const GameRun missing = RunGame({"--levels", "2", "--level", "1500"}, dir.path(), Env());
  EXPECT_EQ(missing.code, 1) << missing.out;
  const std::vector<std::string> lines = Unstamped(missing.out);
  EXPECT_GE(Find(lines, "result error: CandyGameManage: level "), 0) << missing.out;
  EXPECT_GE(Find(lines, "levels: 1 played, 0 won; stopped: a level cannot be loaded"), 0) << missing.out;
}

}  // namespace
