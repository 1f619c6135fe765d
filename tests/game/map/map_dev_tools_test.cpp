/*
 * Checks the map's developer shortcuts on both sides of MATCH3_DEV_TOOLS. With it on, the debug
 * win, the cheat window and the T, G and Q keys act; with it off, the buttons, their handlers, the
 * window's template and the keys' effects are absent. Only one of the two groups is compiled, so
 * covering both takes a build of each kind. The tests boot the map through the fixture, act by
 * handler name or through Key(), then look at user data, windows and the log.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/Input.h"
#include "game/app/ApplicationManager.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/ShopLoadingWindow.h"
#include "tests/game/map/MapFixture.h"

namespace {

class MapDevToolsTest : public testsupport::MapFixture {
 protected:
  // Two frames are stepped after the tap so that the key has been handled by the time the caller
  // looks at the result.
  void Key(engine::KeyCode key) {
    eng().System<engine::Input>().TapKey(key);
    Frames(2);
  }
};

#if MATCH3_DEV_TOOLS

TEST_F(MapDevToolsTest, DebugWinPassesTheLevelAndComesBackToTheMap) {
  struct Case {
    int passed, stage, passedAfter, stageAfter;
  };
  // The second case crosses from 1499 to 1500 passed levels, and the stage goes from 0 to 1 with
  // it. In the third the level count stays at 1500 and only the stage rises, from 2 to 3.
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

TEST_F(MapDevToolsTest, DeveloperBuildsShowTheCheatAndWinButtonsAndTheTestButtonOpensTheCheatWindow) {
  BootToMap();
  EXPECT_TRUE(Find("Btn_Test").activeSelf());
  EXPECT_TRUE(Find("Btn_Win").activeSelf());
  ASSERT_TRUE(buttons().Tap("ClickTest"));
  EXPECT_TRUE(IsOpen("CDKWindow"));
}

TEST_F(MapDevToolsTest, KeyTPlaysAThreeStarWinOnTheMapKeyGFliesBoostersKeyQIsTheBackKey) {
  SetPassed(3);
  BootToMap();
  UserData& user = UserData::Instance();
  const int points = user.GetUserStarBox();
  Key(engine::KeyCode::T);
  EXPECT_TRUE(IsOpen("UIMaskWindow"));
  EXPECT_TRUE(LevelSceneEvent::Instance()->isInitLevelScene);
  Seconds(6);
  EXPECT_FALSE(LevelSceneEvent::Instance()->isInitLevelScene);
  EXPECT_TRUE(Logged("after-win stars 3"));
  EXPECT_EQ(user.GetUserStarBox(), points + 3);
  EXPECT_FALSE(IsOpen("UIMaskWindow"));

  Key(engine::KeyCode::G);
  EXPECT_TRUE(IsOpen("UIMaskWindow"));
  Seconds(0.5);
  int icons = 0;
  for (engine::Transform* t : LevelSceneFX::Instance()->fxParent->transform().children())
    icons += t->gameObject().name() == "GiveProps";
  EXPECT_EQ(icons, 3);

  Seconds(2);
  Key(engine::KeyCode::Q);
  EXPECT_TRUE(IsOpen("LevelSceneExitGameWindow"));
  UIManager::OpenUIWindow<ShopLoadingWindow>();
  Key(engine::KeyCode::Q);
  Seconds(1);
  EXPECT_TRUE(IsOpen("LevelSceneExitGameWindow"));  // not while a purchase is in progress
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
  // With no handler of that name Tap returns false; the ClickHome tap after it shows that Tap
  // still succeeds for a name that is kept.
  EXPECT_FALSE(buttons().Tap("ClickWin"));
  EXPECT_TRUE(buttons().Tap("ClickHome"));
}

TEST_F(MapDevToolsTest, ReleaseBuildsTakeNoDeveloperKeys) {
  SetPassed(3);
  BootToMap();
  for (engine::KeyCode key : {engine::KeyCode::T, engine::KeyCode::G, engine::KeyCode::Q}) Key(key);
  Seconds(1);
  EXPECT_FALSE(IsOpen("UIMaskWindow"));
  EXPECT_FALSE(IsOpen("LevelSceneExitGameWindow"));
  EXPECT_FALSE(Logged("after-win"));
}

#endif

}  // namespace
