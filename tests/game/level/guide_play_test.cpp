// Every shipped guide played by the headless bot as the game ships, then its level to a result: each step's
// action (the guided swap, the continue button, the booster button, the marked cell) is taken and ends the
// step, and the level starts properly after the last one.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "game/app/HeadlessPlay.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrameCap = 60 * 60 * 10;  // ten minutes of game time

std::vector<int> ShippedGuides() {
  std::vector<int> out;
  for (const auto& entry : fs::directory_iterator(fs::path(MATCH3_ASSET_DIR) / "Data" / "Guide")) {
    const std::string stem = entry.path().stem().string();
    int n = 0;
    if (stem.starts_with("Guid_") && std::from_chars(stem.data() + 5, stem.data() + stem.size(), n).ec == std::errc())
      out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Played {
  PlayResult result = PlayResult::None;
  std::vector<std::string> lines;
  int steps = 0;       // the guide's steps as loaded
  int stepsShown = 0;  // the highest step reached
  bool guideEnded = false;
  bool levelStarted = false;  // the level start proper ran (after the last step)
  int frameGuideEnded = -1;
  int movesAtGuideEnd = 0;
};

// Level n as a later start with n - 1 levels passed, as the sweep's plays run (HeadlessLevelPlay).
Played Play(int level) {
  Played out;
  HeadlessPlaySetup setup;
  setup.level = level;
  setup.policy = PlayPolicy::Hint;
  setup.frameCap = kFrameCap;
  setup.print = [&](const std::string& line) { out.lines.push_back(line); };
  HeadlessLevelPlay play(setup);
  GameGuideManage& guide = GameGuideManage::Instance();
  bool started = false;
  for (int f = 0; !play.Done(); ++f) {
    play.Step();
    if (guide.IsGuide()) {
      started = true;
      out.steps = static_cast<int>(guide.guideList.size());
      out.stepsShown = std::max(out.stepsShown, guide.iStep);
    } else if (started && !out.guideEnded) {
      out.guideEnded = true;
      out.frameGuideEnded = f;
      out.movesAtGuideEnd = static_cast<int>(play.bot().moves().size());
    }
    if (const GameScene* scene = GameScene::Instance(); scene && scene->isInit) out.levelStarted = out.guideEnded;
  }
  out.result = play.Finish().result;
  return out;
}

std::string Tail(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
  return out;
}

TEST(GuidePlayTest, TheBotFollowsEveryShippedGuideThenPlaysItsLevelToAResult) {
  const std::vector<int> levels = ShippedGuides();
  ASSERT_FALSE(levels.empty());
  for (int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Played p = Play(level);
    EXPECT_GT(p.steps, 0) << "the guide did not start";
    EXPECT_TRUE(p.guideEnded) << "stuck at step " << p.stepsShown << " of " << p.steps << Tail(p.lines);
    EXPECT_EQ(p.stepsShown, p.steps) << "every step was shown";
    EXPECT_TRUE(p.levelStarted) << "the level start after the last step";
    EXPECT_TRUE(p.result == PlayResult::Win || p.result == PlayResult::Lose || p.result == PlayResult::Stuck)
        << PlayResultName(p.result) << Tail(p.lines);
  }
}

}  // namespace
