// The map's headless lines through the executable: they print in release runs, whose game log is off, and a
// development run prints each of them once on standard output while its game log keeps them as before.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/match3/GameRun.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// The lines of `text` that end in `tail` after their time stamp ("[1.234s] initEnd").
std::vector<std::string> Stamped(const std::string& text, const std::string& tail) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t close = line.find("s] ");
    if (line.starts_with("[") && close != std::string::npos && line.substr(close + 3) == tail) out.push_back(line);
  }
  return out;
}

class MapLines : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::vector<std::string> Env() const { return {"XDG_DATA_HOME=" + (dir.path() / "home").string()}; }
};

TEST_F(MapLines, ReleaseRunsPrintTheMapsLinesAndADevelopmentRunPrintsEachOnceWithItsGameLogKeepingThem) {
  // A later start arrives on the map (its first arrival), goes into a level and back (an arrival without a win):
  // each arrival's start-up ends in one "initEnd".
  const std::string data = (dir.path() / "data").string();
  ASSERT_EQ(RunGame({"--data", data, "--seconds", "2", "--accept-privacy"}, dir.path(), Env()).code, 0);
  const std::vector<std::string> twoArrivals = {"--data",         data,        "--seconds",      "5",
                                                "--change-scene", "GameScene", "--change-scene", "LevelScene"};
  const GameRun release = RunGame(twoArrivals, dir.path(), Env());
  ASSERT_EQ(release.code, 0) << release.err;
  EXPECT_EQ(release.err.find("initEnd"), std::string::npos) << "the game's log is on in a release run";
  EXPECT_EQ(Stamped(release.out, "initEnd").size(), 2u) << release.out;
  // The arrival without a win ends its start-up after the scene load.
  const size_t back = release.out.rfind("scene loaded: LevelScene");
  ASSERT_NE(back, std::string::npos) << release.out;
  EXPECT_NE(release.out.find("] initEnd\n", back), std::string::npos) << release.out;

  std::vector<std::string> dev = twoArrivals;
  dev.push_back("--dev");
  const GameRun development = RunGame(dev, dir.path(), Env());
  ASSERT_EQ(development.code, 0) << development.err;
  EXPECT_EQ(Stamped(development.out, "initEnd"), Stamped(release.out, "initEnd")) << development.out;
  EXPECT_NE(development.err.find("initEnd"), std::string::npos) << development.err;

  // A first arrival with five levels passed and today's sign-in not done pops the sign-in window up.
  const GameRun signin = RunGame({"--level", "6", "--seconds", "3"}, dir.path(), Env());
  EXPECT_EQ(Stamped(signin.out, "popup SigninWindow").size(), 1u) << signin.out;
  EXPECT_EQ(signin.err.find("SigninWindow"), std::string::npos) << signin.err;
}

}  // namespace
