// The level scene's developer panel: in developer builds the switch is on from the run's start, the panel
// starts hidden and the settings fan's switch shows it; its buttons win, lose and flip the free-swap mode, and
// the T key shows the test toast. Release builds have no panel, no switch and no test key.

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/Graphic.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/LevelManage.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneSetting.h"
#include "game/level/GameTopTip.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using testsupport::kPlain;
using Point = testsupport::LevelPoint;

class LevelDevPanelTest : public testsupport::LevelSceneFixture {
 protected:
  GameSceneProp& prop() { return *GameSceneProp::Instance(); }
  GameSceneSetting& setting() { return *GameSceneSetting::Instance(); }
  void Play() {
    BoardLayout layout;
    layout.obj = kPlain;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
  }
  void PressT() {
    eng().System<engine::Input>().TapKey(engine::KeyCode::T);
    Step();
  }
};

#if MATCH3_DEV_TOOLS

TEST_F(LevelDevPanelTest, TheSwitchIsOnFromTheStartAndTheSettingsFanShowsThePanel) {
  EXPECT_TRUE(GameSceneProp::isDebug());
  Play();
  ASSERT_TRUE(prop().debugObj);
  EXPECT_FALSE(prop().IsShowDebugBT());
  GameSceneSetting& s = setting();
  ASSERT_TRUE(s.objDebugSwith);
  EXPECT_FALSE(s.objDebugSwith->activeSelf());
  s.ClickSetting();
  StepFor(0.5);
  EXPECT_TRUE(s.objDebugSwith->activeSelf());
  s.ClickDebugSwitch();
  EXPECT_TRUE(prop().IsShowDebugBT());
  s.ClickDebugSwitch();
  EXPECT_FALSE(prop().IsShowDebugBT());
  s.ClickSetting();
  StepFor(0.5);
  EXPECT_FALSE(s.objDebugSwith->activeSelf());
  // A later level starts with the panel hidden again.
  s.ClickSetting();
  StepFor(0.5);
  s.ClickDebugSwitch();
  Play();
  EXPECT_FALSE(prop().IsShowDebugBT());
}

TEST_F(LevelDevPanelTest, ThePanelsButtonsFlipFreeSwapWinAndLose) {
  Play();
  CandyChange& swap = CandyChange::Instance();
  scene().OnClickDebug();
  ASSERT_TRUE(swap.isDebug);
  DragFrom(1, 0, {{60, 0}});
  Release();
  StepFor(1);
  EXPECT_EQ(LevelManage::Instance().iMove, 20);
  EXPECT_EQ(board().GetCandy(1, 1)->key, "A");
  scene().OnClickDebug();
  EXPECT_FALSE(swap.isDebug);

  Play();
  prop().SetDebug(true);
  scene().OnClickWin();
  EXPECT_TRUE(scene().isWin);
  EXPECT_FALSE(prop().IsShowDebugBT());

  Play();
  prop().SetDebug(true);
  scene().OnClickLose();
  StepFor(0.3);
  EXPECT_EQ(TopWindow(), "BuyMoveWindow");
  EXPECT_FALSE(prop().IsShowDebugBT());
}

TEST_F(LevelDevPanelTest, TheTKeyShowsTheTestToast) {
  Play();
  PressT();
  GameTopTip* tip = GameTopTip::Find();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->txtTip->gameObject().activeSelf());
  EXPECT_EQ(tip->txtTip->text(), GameTopTip::kTestTip);
}

#else

TEST_F(LevelDevPanelTest, AReleaseBuildHasNoPanelNoSwitchAndNoTestKey) {
  Play();
  EXPECT_FALSE(GameSceneProp::isDebug());
  EXPECT_FALSE(prop().debugObj);
  EXPECT_FALSE(setting().objDebugSwith);
  EXPECT_EQ(eng().FindAny("debugObj"), nullptr);
  prop().SetDebug(true);
  EXPECT_EQ(eng().FindAny("debugObj"), nullptr);
  setting().ClickSetting();
  StepFor(0.5);
  EXPECT_EQ(eng().FindAny("objDebugSwith"), nullptr);
  PressT();
  EXPECT_FALSE(GameTopTip::Find()->txtTip->gameObject().activeSelf());
}

#endif

}  // namespace
