// The turn loop on the level scene: the order of a frame's phases and the gates before them, the end of a
// move and the out-of-moves call, the combo banner, the swap-complete hook, free-swap mode, the level chosen
// at start-up and the refill keys.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/LevelManage.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/GameSceneSetting.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;
using CallList = std::vector<std::string>;

constexpr const char* kOneMove =
    "C D C D\n"
    "A B A A\n"
    "D C D C\n";

class TurnLoopTest : public testsupport::TurnLoopFixture {
 protected:
  GameScene& scene() { return *GameScene::Instance(); }
  CandyChange& swap() { return CandyChange::Instance(); }
  // The level scene's part the turn loop reaches: the scene's own, or a bare one where the scene has none.
  template <class T>
  T& Part() {
    if (T* own = T::Instance()) return *own;
    return eng().CreateObject(engine::TypeName<T>()).template AddComponent<T>();
  }
  // The calls of one frame.
  CallList FrameCalls() {
    log().clear();
    Frame();
    return Calls();
  }
  void ValidSwap() {
    DragFrom(1, 0, {{60, 0}});
    ReleaseAndSettle();
  }
};

TEST_F(TurnLoopTest, AFramesPhasesRunInOrderAndTheGatesStopThem) {
  BoardLayout layout;
  layout.obj = kOneMove;
  CandyGameManage& l = StartLevel(layout);
  EXPECT_EQ(Count("GameScene::InitGameUI"), 1);
  // Closed until the intro has ended and the level-start bonus is placed: no phase runs.
  EXPECT_FALSE(l.isInitGame);
  EXPECT_EQ(FrameCalls(), CallList{});
  for (int i = 0; i < 120 && !l.isInitGame; ++i) Frame();
  EXPECT_EQ(Count("GameGuideManage::InitGuid"), 1);
  ASSERT_TRUE(l.isInitGame);
  Part<GameSceneFX>();
  // Held (as by the start): only the lock release and match detection, for 0.3 s.
  l.SetDelayTime(0.3f);
  const CallList held{"RemoveManage::checkStrawberryLock", "RemoveManage::CheckRemove"};
  int heldFrames = 0;
  CallList calls;
  while ((calls = FrameCalls()) == held && heldFrames < 60) ++heldFrames;
  EXPECT_GE(heldFrames, 16);
  EXPECT_GE(eng().clock().time(), l.delayTime);
  // The first unheld frame makes a gravity pass at once; the board is at rest, so the idle checks follow.
  EXPECT_EQ(calls,
            (CallList{"RemoveManage::checkStrawberryLock", "RemoveManage::CheckRemove", "DropManage::FallingObject",
                      "RemoveManage::ChckShakeRemove", "CandyGameManage::CheckStalemate", "CandyGameManage::CheckTip",
                      "GameSceneFX::PlayCombo 0"}));
  // 1/60 s later: no gravity pass, so no idle checks.
  EXPECT_EQ(FrameCalls(), (CallList{"RemoveManage::checkStrawberryLock", "RemoveManage::CheckRemove",
                                    "RemoveManage::ChckShakeRemove"}));

  GameSceneProp& prop = Part<GameSceneProp>();
  prop.selectProp = true;
  EXPECT_EQ(FrameCalls(), (CallList{"RemoveManage::checkStrawberryLock", "GameSceneProp::UseProp"}));
  prop.selectProp = false;
  GameSceneSetting& setting = Part<GameSceneSetting>();
  setting.isShowSetting = true;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FrameCalls(), (CallList{"RemoveManage::checkStrawberryLock"}));
  setting.isShowSetting = false;
  // Won: no lock release, match detection or idle checks; gravity and the shaken specials go on.
  scene().isWin = true;
  log().clear();
  Frame();
  Frame();
  EXPECT_EQ(Calls(),
            (CallList{"DropManage::FallingObject", "RemoveManage::ChckShakeRemove", "RemoveManage::ChckShakeRemove"}));
  scene().clickWinContinue = true;
  EXPECT_EQ(FrameCalls(), CallList{});
}

TEST_F(TurnLoopTest, WithTheSettingsPanelOpenNoSwapIsReadAndNoMoveEnds) {
  BoardLayout layout;
  layout.obj = kOneMove;
  StartAndWait(layout);
  GameSceneSetting& setting = Part<GameSceneSetting>();
  setting.isShowSetting = true;
  DragFrom(1, 0, {{60, 0}});
  EXPECT_EQ(swap().ChangeCandy, nullptr);
  EXPECT_EQ(LevelManage::Instance().iMove, 20);

  // A move resolved while the panel opens ends only once it closes.
  Release();
  setting.isShowSetting = false;
  Frame();
  DragFrom(1, 0, {{60, 0}});
  setting.isShowSetting = true;
  RunUntil(eng().clock().time() + 1);
  EXPECT_TRUE(swap().isSwitch || swap().checkTrigger);
  setting.isShowSetting = false;
  ReleaseAndSettle();
  EXPECT_FALSE(swap().isSwitch || swap().checkTrigger);
}

TEST_F(TurnLoopTest, FreeSwapModeSwapsWithoutRulesMatchesNothingAndSpendsNoMove) {
  BoardLayout layout;
  layout.obj = "A B C\nD E F\nB C D\n";
  StartAndWait(layout);
  swap().isDebug = true;
  log().clear();
  DragFrom(1, 1, {{60, 0}});
  Release();
  RunUntil(eng().clock().time() + 1);
  EXPECT_EQ(Print("obj"), Normalise("A B C\nD F E\nB C D\n"));
  EXPECT_EQ(LevelManage::Instance().iMove, 20);
  for (const char* call : {"DropManage::FallingObject", "RemoveManage::CheckObj", "GameScene::RefreshMove",
                           "RemoveManage::ChckShakeRemove"})
    EXPECT_EQ(Count(call), 0) << call;
  // No hold any more: not even match detection.
  log().clear();
  Frame();
  EXPECT_EQ(Calls(), (CallList{"RemoveManage::checkStrawberryLock"}));
  swap().isDebug = false;
}

TEST_F(TurnLoopTest, TheLastMoveEndsInTheOutOfMovesCallTwoQuietFramesLaterUnlessTheTargetIsComplete) {
  for (bool targetDone : {false, true}) {
    SCOPED_TRACE(targetDone);
    BoardLayout layout;
    layout.obj = kOneMove;
    layout.moves = 1;
    layout.levelType = 5;
    layout.target = {"E", 3};
    StartAndWait(layout);
    log().clear();
    DragFrom(1, 0, {{60, 0}});
    ASSERT_EQ(LevelManage::Instance().iMove, 0);
    if (targetDone) scene().iTargetNum = scene().iTargetMaxCount;
    // Frame by frame: the move settles (checkTrigger) on one quiet frame and ends on the next.
    int settledAt = -1, overAt = -1;
    for (int f = 0; f < 120 && overAt < 0; ++f) {
      Frame();
      if (settledAt < 0 && swap().checkTrigger) settledAt = f;
      if (!Calls("GameScene::GameOver").empty()) overAt = f;
      if (settledAt >= 0 && !swap().checkTrigger && targetDone) break;
    }
    ASSERT_GE(settledAt, 0);
    EXPECT_GE(eng().clock().time(), board().delayTime);
    if (targetDone) {
      EXPECT_EQ(overAt, -1);
    } else {
      EXPECT_EQ(overAt, settledAt + 1);
      EXPECT_EQ(Calls("GameScene::GameOver").size(), 1u);
    }
    // No move left: a drag does nothing.
    ReleaseAndSettle();
    DragFrom(2, 0, {{60, 0}});
    EXPECT_EQ(LevelManage::Instance().iMove, 0);
    ReleaseAndSettle();
  }
}

TEST_F(TurnLoopTest, TheComboBannerIsAskedOncePerValidSwapAndNeverForARefusedOne) {
  BoardLayout layout;
  layout.obj = kOneMove;
  StartAndWait(layout);
  Part<GameSceneFX>();
  Settle();
  log().clear();
  DragFrom(2, 0, {{60, 0}});  // refused
  ReleaseAndSettle();
  RunUntil(eng().clock().time() + 0.5);
  EXPECT_EQ(Calls("GameSceneFX::PlayCombo"), CallList{});
  ValidSwap();
  RunUntil(eng().clock().time() + 0.5);
  // The swap sets the cascade counter to 1 and its one removal pass raises it.
  EXPECT_EQ(Calls("GameSceneFX::PlayCombo"), (CallList{"GameSceneFX::PlayCombo 2"}));
}

TEST_F(TurnLoopTest, TheSwapCompleteHookCheersAtThreeMovesAndForSkillSwaps) {
  BoardLayout layout;
  layout.obj = kOneMove;
  CandyGameManage& l = StartAndWait(layout);
  Part<GameSceneFX>();
  Part<GameSceneRole>();
  struct Case {
    int movesShown;
    bool skill;
    CallList role;
    bool bubble;
  };
  const Case cases[] = {{3, false, {"GameSceneRole::PlayAnim static_3bu static"}, true},
                        {3, true, {"GameSceneRole::PlayAnim static_3bu static"}, false},
                        {4, true, {"GameSceneRole::PlayAnim skill_compose static"}, false},
                        {4, false, {}, true},
                        {2, true, {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.movesShown << " " << c.skill);
    log().clear();
    scene().iMoveNum = c.movesShown;
    l.CandyChangeComplete(c.skill, {0, 0});
    EXPECT_EQ(Calls("GameSceneRole::"), c.role);
    EXPECT_EQ(Calls("GameSceneFX::PlayADSLibao").size(), c.bubble ? 1u : 0u);
  }
  Frame();
  EXPECT_GE(SoundCount("switch_sound_1"), 1);
  // Through a real move: the counter on display is the new count.
  LevelManage::Instance().iMove = 4;
  log().clear();
  ValidSwap();
  EXPECT_EQ(scene().iMoveNum, 3);
  EXPECT_EQ(Calls("GameSceneRole::"), (CallList{"GameSceneRole::PlayAnim static_3bu static"}));
}

TEST_F(TurnLoopTest, AllLevelsPassedPlaysTheChampionRowOfTheStageCounter) {
  std::string table = "Key,Level\nstring,int\n";
  for (int k = 1; k <= 300; ++k) table += "A" + std::to_string(k) + "," + (k == 1 ? "3" : k == 300 ? "7" : "2") + "\n";
  eng().assets().RegisterText("Data/GameData/ChampionLevel", table);
  const std::pair<int, int> cases[] = {{300, 7}, {301, 3}, {600, 7}};
  for (auto [stage, level] : cases) {
    SCOPED_TRACE(stage);
    UserData::Instance().SetUserLevel(UserData::kMaxLevel);
    UserData::Instance().SetUserStageLevel(stage);
    BoardLayout layout;
    layout.obj = kOneMove;
    layout.level = level;
    StartLevel(layout);
    EXPECT_EQ(LevelManage::Instance().iLevelIndex, level);
  }
}

TEST_F(TurnLoopTest, RefillKeysComeFromThePresetListBottomFirstThenRandomAndAlwaysRandomInDifficultMode) {
  BoardLayout layout;
  layout.obj = kOneMove;
  layout.refill = {{"B", "C"}, {}, {"D"}};
  CandyGameManage& l = StartLevel(layout);
  EXPECT_EQ(l.GetYuliuKey(0), "B");
  EXPECT_EQ(l.GetYuliuKey(2), "D");
  EXPECT_EQ(l.GetYuliuKey(0), "C");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.GetYuliuKey(0), "@");
  EXPECT_EQ(l.GetYuliuKey(2), "@");

  UserDataDifficult::Instance().isDifficultLevel = true;
  layout.difficult = true;
  CandyGameManage& hard = StartLevel(layout);
  // Even with a list in hand, nothing of it is handed out.
  LevelManage::Instance().YuliuObj = {{"B", "B", "B", "B"}};
  LevelManage::Instance().YuliuObjBool = {{false, false, false, false}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hard.GetYuliuKey(0), "@");
  UserDataDifficult::Instance().isDifficultLevel = false;
}

TEST_F(TurnLoopTest, AStartedLevelCostsALifeAndOneThatCannotLoadCostsNone) {
  UserData& user = UserData::Instance();
  BoardLayout layout;
  layout.obj = kOneMove;
  // The lives' countdown lives on the app's kept object.
  engine::GameObject& entry = eng().CreateObject("[GameEntry]");
  entry.AddComponent<CountDownTimerManager>();
  entry.SetKeptAcrossScenes();
  user.SetUserLife(UserData::kMaxLife);
  const int lives = user.GetUserLife();
  StartLevel(layout);
  EXPECT_EQ(user.GetUserLife(), lives - 1);
  EXPECT_EQ(scene().iAliyunMoveNum, 20);

  std::string reported;
  CandyGameManage::OnLevelLoadError() = [&](const std::string& e) { reported = e; };
  eng().assets().RegisterText("Data/Level/lv1", "{ not a level");
  eng().LoadSceneImmediate("GameScene");
  log().clear();
  for (int i = 0; i < 30; ++i) Frame();
  CandyGameManage::OnLevelLoadError() = nullptr;
  EXPECT_EQ(user.GetUserLife(), lives - 1);
  EXPECT_NE(reported.find("level 1"), std::string::npos) << reported;
  EXPECT_FALSE(loop().isInitGame);
  EXPECT_TRUE(Calls("GameScene::InitGameUI").empty());
}

}  // namespace
