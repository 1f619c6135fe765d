// The bot on a fixed sample of the shipped levels (the tutorial levels 1-5 and twenty others across the
// bands), a few seeds each: every play ends in a win or a loss, never stuck, hung or unloadable. The full
// sweep over every level and 200 seeds is a command (scripts/level-sweep.sh), not a test.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/apps/match3/GameRun.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr int kSample[] = {1,   2,   3,   4,   5,   8,   13,  18,  21,   40,   60,   61,  75,
                           102, 126, 150, 200, 301, 450, 600, 777, 1000, 1200, 1499, 1500};
constexpr int kSeeds = 2;

std::string ResultLine(const std::string& out) {
  std::istringstream lines(out);
  std::string result;
  for (std::string line; std::getline(lines, line);)
    if (line.find("] result ") != std::string::npos) result = line;
  return result;
}

TEST(LevelSample, EverySampledLevelPlaysToAWinOrALoss) {
  testsupport::TempDir dir;
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir.path() / "home").string()};
  for (int level : kSample)
    for (int seed = 1; seed <= kSeeds; ++seed) {
      const GameRun run = RunGame(
          {"--level", std::to_string(level), "--policy", "rand", "--seed", std::to_string(seed)}, dir.path(), env);
      const std::string result = ResultLine(run.out);
      EXPECT_TRUE(result.find("] result win: ") != std::string::npos ||
                  result.find("] result lose: ") != std::string::npos)
          << "level " << level << " seed " << seed << ": " << (result.empty() ? run.out + run.err : result);
    }
}

}  // namespace
