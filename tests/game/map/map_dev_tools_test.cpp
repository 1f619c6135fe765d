#include <gtest/gtest.h>

#include <string_view>

#include "game/app/ApplicationManager.h"
#include "tests/game/map/MapFixture.h"

namespace {

class MapDevToolsTest : public testsupport::MapFixture {};

#if MATCH3_DEV_TOOLS

TEST_F(MapDevToolsTest, DebugWinPassesTheLevelAndComesBackToTheMap) {
  struct Case {
    int passed, stage, passedAfter, stageAfter;
  };
  for (const Case& c : {Case{4, 0, 5, 0}, Case{1499, 0, 1500, 1}, Case{1500, 2, 1500, 3}}) {
    RestartApp();
    SetPassed(c.passed);
    BootToMap();
    UserData& user = UserData::Instance();
    user.SetUserStageLevel(c.stage);
    // No start-up gate: it works before the arrival logic has ended too.
    scene().initEnd = false;
    ASSERT_TRUE(buttons().Tap("ClickWin"));
    EXPECT_EQ(user.GetUserLevel(), c.passedAfter) << c.passed;
    EXPECT_EQ(user.GetUserStageLevel(), c.stageAfter) << c.passed;
    EXPECT_TRUE(user.gameWin);
    EXPECT_EQ(user.nowStar, 3);
    EXPECT_TRUE(IsOpen("UIMaskWindow"));
    EXPECT_EQ(ApplicationManager::SceneName(), "LevelScene");
  }
}

TEST_F(MapDevToolsTest, TestButtonOpensTheCheatWindowAndBothStayHiddenUntilTheSwitch) {
  BootToMap();
  EXPECT_FALSE(Find("Btn_Test").activeSelf());
  EXPECT_FALSE(Find("Btn_Win").activeSelf());
  ASSERT_TRUE(buttons().Tap("ClickTest"));
  EXPECT_TRUE(IsOpen("CDKWindow"));
}

#else

TEST_F(MapDevToolsTest, ReleaseBuildsHaveNeitherDebugButtonsNorTheCheatWindow) {
  BootToMap();
  EXPECT_EQ(eng().FindAny("Btn_Test"), nullptr);
  EXPECT_EQ(eng().FindAny("Btn_Win"), nullptr);
  EXPECT_FALSE(eng().assets().HasTemplate("UI/CDKWindow/CDKWindow"));
  for (const auto& [name, handler] : LevelSceneBtn::Handlers()) {
    EXPECT_NE(name, std::string_view("ClickTest"));
    EXPECT_NE(name, std::string_view("ClickWin"));
  }
  EXPECT_FALSE(buttons().Tap("ClickWin"));
  EXPECT_TRUE(buttons().Tap("ClickHome"));
}

#endif

}  // namespace
