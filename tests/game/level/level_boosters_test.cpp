// The in-level boosters in the level scene as shipped: the unlocked, free and count looks; selecting,
// cancelling and buying; the release that applies a booster; the hammer's and the line boosters' timing; and
// the unlock notice that grants them after a win.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/BuyPropWindow.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneProp.h"
#include "game/level/PropUnlockWindow.h"
#include "game/sdk/AliyunLog.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using testsupport::kFrame;
using testsupport::kPlain;
using Point = testsupport::LevelPoint;

// Plays the boosters in a real level scene. Play sets progress and stock and waits for a still
// board, Tap calls the booster's click handler, and ReleaseOn uses it on a cell and returns the
// time from which delays are measured. When then searches the recorded timeline for what happened
// to a piece, so a test can check a moment after it has passed.
class LevelBoostersTest : public testsupport::LevelSceneFixture {
 protected:
  UserData& user = UserData::Instance();
  GameSceneProp& prop() { return *GameSceneProp::Instance(); }

  // The level after `passed` passed levels, with `owned` of each in-level booster, played up to its first
  // still board.
  void Play(int passed, int owned, const char* obj = kPlain) {
    user.SetUserLevel(passed);
    // AddUserPropByID takes a change, not a total, so the difference is passed: with 3 in stock
    // and 0 wanted it adds -3.
    for (int id = 4; id <= 6; ++id) user.AddUserPropByID(id, owned - user.GetUserPropByID(id));
    BoardLayout layout;
    layout.obj = obj;
    layout.level = passed + 1;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
    ASSERT_TRUE(RunTo(Point::Still));
  }
  // Calls the handlers directly, so a tap reaches a booster even while its button shows as locked.
  void Tap(int id) {
    if (id == 4) prop().OnClickProp4();
    if (id == 5) prop().OnClickProp5();
    if (id == 6) prop().OnClickProp6();
  }
  int Order(int id) { return prop().PropCanvas(id)->sortingOrder; }
  // Reads the object's own flag, not its parents', and counts an empty handle as not shown.
  static bool Shown(const engine::Handle<engine::GameObject>& obj) { return obj && obj->activeSelf(); }
  // Presses on the cell and releases there; the time of the release's frame.
  double ReleaseOn(engine::Vec2 screen) {
    // A release inside the board's hold is not read.
    RunUntil(board().delayTime);
    // The press and the release go into separate frames so the board reads them one after the
    // other.
    Press(screen);
    Step();
    Release();
    Step();
    return eng().clock().time();
  }
  double ReleaseOn(int row, int col) { return ReleaseOn(ScreenOf(row, col)); }
  Candy& P(int row, int col) { return *board().GetCandy(row, col); }
  // The first time the timeline shows the cell's piece in that state (or gone), after `from`; -1 if never.
  double When(int row, int col, const std::string& what, double from) {
    // The key must match the timeline's text exactly: row 0, column 1 and "WaitRemove" give "(0,
    // 1) WaitRemove".
    const std::string cell = "(" + std::to_string(row) + ", " + std::to_string(col) + ") " + what;
    for (const auto& e : timeline())
      if (e.time >= from && e.what.find(cell) != std::string::npos) return e.time;
    return -1;
  }
};

TEST_F(LevelBoostersTest, EachBoosterUnlocksAbove6_11_16PassedAndShowsItsFreeBadgeOnItsOwnLevel) {
  struct Case {
    int passed;
    bool unlocked[3];
    int badge;  // the booster showing the free badge, or 0
  };
  // The rows sit on both sides of each threshold: with 11 passed booster 5 is locked, with 12 it
  // is open and free, and with 16 it is open without the badge.
  const Case cases[] = {{6, {false, false, false}, 0}, {7, {true, false, false}, 4}, {11, {true, false, false}, 0},
                        {12, {true, true, false}, 5},  {16, {true, true, false}, 0}, {17, {true, true, true}, 6},
                        {20, {true, true, true}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passed);
    // With no stock the buy marker is expected everywhere except under the badge. That includes
    // locked boosters, whose marker object stays active.
    Play(c.passed, 0);
    const engine::Handle<engine::GameObject> locks[] = {prop().Prop4Lock, prop().Prop5Lock, prop().Prop6Lock};
    const engine::Handle<engine::GameObject> unlocks[] = {prop().Prop4UnLock, prop().Prop5UnLock, prop().Prop6UnLock};
    const engine::Handle<engine::GameObject> badges[] = {prop().Prop4UnLock2, prop().Prop5UnLock2, prop().Prop6UnLock2};
    const engine::Handle<engine::GameObject> adds[] = {prop().prop4Add, prop().prop5Add, prop().prop6Add};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Shown(unlocks[k]), c.unlocked[k]) << "booster " << k + 4;
      EXPECT_EQ(Shown(locks[k]), !c.unlocked[k]) << "booster " << k + 4;
      EXPECT_EQ(Shown(badges[k]), c.badge == k + 4) << "booster " << k + 4;
      // The badge takes the place of the count and of the buy marker.
      EXPECT_EQ(Shown(adds[k]), c.badge != k + 4) << "booster " << k + 4;
    }
  }
}

TEST_F(LevelBoostersTest, CountsFollowTheStockAndABoughtPackRefreshesThem) {
  Play(20, 2);
  EXPECT_EQ(prop().prop5Num->text(), "2");
  EXPECT_TRUE(Shown(prop().prop5NumObj));
  EXPECT_FALSE(Shown(prop().prop5Add));
  user.AddUserPropByID(5, -2);
  GlobalEvent::DispatchEvent(GameEventEnum::RefreshProp, ObjectArray{1});
  EXPECT_EQ(prop().prop5Num->text(), "0");
  EXPECT_FALSE(Shown(prop().prop5NumObj));
  EXPECT_TRUE(Shown(prop().prop5Add));
  // A level scene leaves no listener behind.
  const int listeners = GlobalEvent::HandlerCount(GameEventEnum::RefreshProp);
  // The count above was taken with one scene open. A scene that kept its listener would raise it
  // by one per reopening, so after two more levels it must be unchanged.
  Play(20, 2);
  Play(20, 2);
  EXPECT_EQ(GlobalEvent::HandlerCount(GameEventEnum::RefreshProp), listeners);
}

TEST_F(LevelBoostersTest, OnItsFreeLevelTheHammerIsSelectableAtZeroAndNeverConsumedOneLevelLaterItIsForSale) {
  Play(7, 0);
  Tap(4);
  EXPECT_TRUE(prop().selectProp && prop().selectProp4);
  EXPECT_EQ(Order(4), GameSceneProp::kSelectedOrder);
  EXPECT_TRUE(Shown(prop().propMask));
  EXPECT_TRUE(Shown(prop().propTip));
  EXPECT_EQ(prop().propTipTitle->text(), "Hammer");
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    // The first pass uses the selection made above. A second tap would cancel it, so the tap is
    // made only when nothing is selected.
    if (!prop().selectProp4) Tap(4);
    ASSERT_TRUE(prop().selectProp4);
    ReleaseOn(0, use);
    StepFor(1);
    EXPECT_FALSE(prop().selectProp);
    EXPECT_EQ(user.GetUserPropByID(4), 0);
    // A free use still counts as a use, although the stock stays at 0.
    EXPECT_EQ(scene().dicUsePropCount[EMProps::prop4], use + 1);
    // The hammered piece goes in the next removal pass and the column refills.
    StepFor(2);
    ASSERT_TRUE(RunTo(Point::Still));
  }

  // One level on the hammer is no longer free, so with no stock the tap opens the purchase instead
  // of selecting.
  Play(8, 0);
  Tap(4);
  EXPECT_FALSE(prop().selectProp);
  StepFor(0.2);
  EXPECT_EQ(TopWindow(), "BuyPropWindow");
  auto* buy = dynamic_cast<BuyPropWindow*>(UIManager::UIStackManager().GetLastUI(UIType::Normal));
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->propID, 4);
}

TEST_F(LevelBoostersTest, OnTheLineBoostersFreeLevelsNeitherLineBoosterIsConsumed) {
  for (int passed : {12, 17}) {
    SCOPED_TRACE(passed);
    Play(passed, 1);
    // With 12 passed booster 6 is still locked, but Tap goes straight to its handler and it can be
    // selected there, also without cost.
    for (int id : {5, 6}) {
      Tap(id);
      ASSERT_TRUE(prop().selectProp);
      ReleaseOn(1, 1);
      // Longer than the 1.2 s a line booster stays in use, so the next tap finds nothing selected.
      StepFor(1.5);
      ASSERT_TRUE(RunTo(Point::Still));
      EXPECT_EQ(user.GetUserPropByID(id), 1) << "booster " << id;
    }
  }
  // On any other level a use costs one.
  Play(20, 1);
  Tap(6);
  ReleaseOn(1, 1);
  // Checked right after the release: the stock drops then, not when the line is gone.
  EXPECT_EQ(user.GetUserPropByID(6), 0);
}

TEST_F(LevelBoostersTest, ASecondTapCancelsAndOneSelectedBoosterLocksTheOthers) {
  Play(20, 3);
  Tap(4);
  ASSERT_TRUE(prop().selectProp4);
  EXPECT_TRUE(Shown(prop().prop4SelectObj));
  EXPECT_FALSE(Shown(prop().prop4NumObj));
  // Both have stock and the board is still, so the selected hammer is what turns these taps away.
  Tap(5);
  Tap(6);
  EXPECT_FALSE(prop().selectProp5 || prop().selectProp6);
  EXPECT_EQ(Order(5), GameSceneProp::kRestOrder);
  Tap(4);
  EXPECT_FALSE(prop().selectProp || prop().selectProp4);
  EXPECT_EQ(Order(4), GameSceneProp::kRestOrder);
  EXPECT_FALSE(Shown(prop().propMask));
  EXPECT_FALSE(Shown(prop().propTip));
  EXPECT_FALSE(Shown(prop().prop4SelectObj));
  EXPECT_TRUE(Shown(prop().prop4NumObj));
  // Cancelling costs nothing, since the stock is charged on the release over a piece.
  EXPECT_EQ(user.GetUserPropByID(4), 3);
}

TEST_F(LevelBoostersTest, WhileThePiecesMoveTheRowBoosterDoesNothingAndTheColumnBoosterOnlyRefusesToSelect) {
  Play(20, 0);
  // One moving piece is enough to make CanClickProp false for the whole board.
  P(2, 2).moveState = CandyMoveState::Move;
  EXPECT_FALSE(prop().CanClickProp());
  Tap(6);
  Tap(5);
  StepFor(0.2);
  // Without stock the column booster still opens the purchase; the row booster does not even that.
  EXPECT_EQ(NormalWindows(), 1);
  EXPECT_EQ(dynamic_cast<BuyPropWindow*>(UIManager::UIStackManager().GetLastUI(UIType::Normal))->propID, 5);
  UIManager::CloseLastUI(UIType::Normal);
  StepFor(0.5);
  user.AddUserPropByID(5, 1);
  user.AddUserPropByID(6, 1);
  // Now both have stock, so no purchase is needed and the moving piece alone keeps them from being
  // selected.
  Tap(5);
  Tap(6);
  EXPECT_FALSE(prop().selectProp);
  // The hammer never waits for a still board.
  Tap(4);
  // The piece at (2, 2) is still moving. The hammer has no stock, so its purchase window proves
  // that the tap was handled.
  StepFor(0.2);
  EXPECT_EQ(dynamic_cast<BuyPropWindow*>(UIManager::UIStackManager().GetLastUI(UIType::Normal))->propID, 4);
  P(2, 2).moveState = CandyMoveState::None;
  user.AddUserPropByID(4, 1);
  UIManager::CloseLastUI(UIType::Normal);
  StepFor(0.5);
  // The board is still, the stock is 1 and the window is closed, which leaves the win flag as the
  // reason for the refusal.
  scene().isWin = true;
  Tap(4);
  EXPECT_FALSE(prop().selectProp);
}

TEST_F(LevelBoostersTest, AReleaseOverNoPieceABusyPieceOrAnIngredientKeepsTheSelection) {
  Play(20, 3,
       "A B C D\n"
       "C D A B\n"
       "A H C D\n"
       "C D A B\n");
  Tap(4);
  ASSERT_TRUE(prop().selectProp4);
  const engine::Vec2 left = ScreenOf(0, 0);
  // 400 to the left of the first column there is no cell under the pointer.
  ReleaseOn({left.x - 400, left.y});
  ReleaseOn(1, 1);  // "H"
  P(0, 3).moveState = CandyMoveState::Move;
  ReleaseOn(0, 3);
  P(0, 3).moveState = CandyMoveState::None;
  // Longer than the hammer's half second, so a release accepted by mistake would have ended the
  // selection by now.
  StepFor(1);
  EXPECT_TRUE(prop().selectProp4);
  EXPECT_FALSE(prop().inUseProp4);
  EXPECT_EQ(user.GetUserPropByID(4), 3);
  EXPECT_TRUE(AliyunLog::Instance().PropLogs().empty());
  // A plain piece takes it.
  ReleaseOn(0, 0);
  // inUseProp4 is set by the release itself, while the piece is marked half a second later.
  EXPECT_TRUE(prop().inUseProp4);
}

TEST_F(LevelBoostersTest, TheHammerMarksAPlainPieceAfterHalfASecondAndReleasesThen) {
  Play(20, 3);
  Tap(4);
  const double tap = ReleaseOn(0, 1);
  // The stock, the use count, the log entry and the sound are all due on the release, before the
  // piece is touched.
  EXPECT_EQ(user.GetUserPropByID(4), 2);
  EXPECT_EQ(scene().dicUsePropCount[EMProps::prop4], 1);
  ASSERT_EQ(AliyunLog::Instance().PropLogs().size(), 1u);
  EXPECT_EQ(AliyunLog::Instance().PropLogs()[0],
            (AliyunLog::PropCall{EMPropsGetLocaltion::none, EMUsePropLocaltion::leveconsume, 4, 1, false}));
  EXPECT_EQ(SoundCount("prop_hammer"), 1);
  engine::GameObject* fx = board().FXObjParent->transform().Find("prop4FXObj")
                               ? &board().FXObjParent->transform().Find("prop4FXObj")->gameObject()
                               : nullptr;
  ASSERT_NE(fx, nullptr);
  // The handle turns false once the object is destroyed, whereas the raw pointer could not be
  // tested after that.
  engine::Handle<engine::GameObject> effect(fx);
  // Two frames short of the hit the piece must be untouched and the hammer still selected.
  // Stopping short leaves room for the hit to fall on a frame boundary.
  RunUntil(tap + 0.5 - 2 * kFrame);
  EXPECT_EQ(P(0, 1).state, CandyState::None);
  EXPECT_TRUE(prop().selectProp4);
  RunUntil(tap + 0.5 + kFrame);
  EXPECT_NEAR(When(0, 1, "WaitRemove", tap), tap + 0.5, 1.5 * kFrame);
  EXPECT_FALSE(prop().selectProp || prop().inUseProp4);
  EXPECT_EQ(Order(4), GameSceneProp::kRestOrder);
  EXPECT_FALSE(Shown(prop().propMask));
  // The effect outlives the hit by 0.4 s, so it is still there just before 0.9 s and gone just
  // after.
  RunUntil(tap + 0.9 - 2 * kFrame);
  EXPECT_TRUE(effect);
  RunUntil(tap + 0.9 + 2 * kFrame);
  EXPECT_FALSE(effect);
}

TEST_F(LevelBoostersTest, TheHammerLeavesAPieceThatWentBackToItsPoolMeanwhile) {
  Play(20, 3);
  Tap(4);
  const double tap = ReleaseOn(0, 1);
  Candy& piece = P(0, 1);
  // Takes the piece away between the release and the hit. The reference is taken first because P
  // would look the cell up again.
  GameScene::DestroyCandyObject(piece, 0);
  RunUntil(tap + 0.5 + 2 * kFrame);
  EXPECT_NE(piece.state, CandyState::WaitRemove);
  // The booster is released all the same.
  EXPECT_FALSE(prop().selectProp || prop().inUseProp4);
  EXPECT_FALSE(Shown(prop().propMask));
}

TEST_F(LevelBoostersTest, AHammeredColourBombFiresOnAnIdleNeighboursColourOrWithNoneIsOnlyMarked) {
  // The bomb at (0, 0) beside C (right) and A (up).
  Play(20, 3,
       "B D B D\n"
       "C B D B\n"
       "A D C D\n"
       "G C A B\n");
  // Row 0 is the bottom line of the layout, so the G in the last line is the piece at (0, 0).
  ASSERT_EQ(P(0, 0).nowSkillType, SkillType::SkillC);
  Tap(4);
  const double tap = ReleaseOn(0, 0);
  RunUntil(tap + 0.5 + kFrame);
  // Unlike a plain piece, the bomb is not marked at the half second when it has a coloured
  // neighbour, because it fires instead.
  EXPECT_NE(P(0, 0).state, CandyState::WaitRemove);
  StepFor(0.3);
  std::set<int> hit;
  // Collects the colours of the pieces claimed by the bomb. The set folds equal ones together, so
  // a size of 1 means a single colour was chosen.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (Candy* p = board().GetCandy(r, c); p && p->removeByC && p->candyType <= 5) hit.insert(p->candyType);
  ASSERT_EQ(hit.size(), 1u);
  // Either neighbour may supply the colour: 0 is the A above, 2 the C to the right.
  EXPECT_TRUE(*hit.begin() == 0 || *hit.begin() == 2) << *hit.begin();

  // Its neighbours are colour bombs too: marked for the next pass, no colour chosen.
  Play(20, 3,
       "B D B D\n"
       "C B D B\n"
       "G D C D\n"
       "G G A B\n");
  Tap(4);
  const double again = ReleaseOn(0, 0);
  RunUntil(again + 0.5 + kFrame);
  // With no colour to take, the bomb is marked at the same half second as a plain piece.
  EXPECT_NEAR(When(0, 0, "WaitRemove", again), again + 0.5, 1.5 * kFrame);
}

TEST_F(LevelBoostersTest, TheLineBoostersRemoveTheirLineOneStepApartFromTheFarEndAndSkippedCellsAddNoDelay) {
  constexpr const char* kWide =
      "A B C D A B C D A\n"
      "C D A B C D A B C\n"
      "A B C D A B C D A\n";
  Play(20, 3, kWide);
  Tap(6);
  RunUntil(board().delayTime);
  // Two busy pieces in the row are skipped.
  P(1, 2).moveState = CandyMoveState::Move;
  // The board's hold was waited out before the pieces were made busy, so ReleaseOn has no further
  // wait in which their state could change.
  P(1, 5).moveState = CandyMoveState::Move;
  const double tap = ReleaseOn(1, 4);
  EXPECT_EQ(user.GetUserPropByID(6), 2);
  EXPECT_EQ(SoundCount("prop_glove"), 1);
  // The last of the seven pieces goes at 0.36 + 0.12 * 6 = 1.08 s, so all the removals are on the
  // timeline by now.
  RunUntil(tap + 1.6);
  std::vector<double> times;
  for (int c = 0; c < 9; ++c) {
    if (c == 2 || c == 5) {
      EXPECT_EQ(When(1, c, "RemoveEnd", tap), -1) << c;
      continue;
    }
    times.push_back(When(1, c, "RemoveEnd", tap) - tap);
  }
  ASSERT_EQ(times.size(), 7u);
  // Here k counts removed pieces, not columns. With column 2 skipped, column 3 is k = 2 and goes
  // at 0.60 s; a delay for the skipped cell would make it 0.72 s.
  for (size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], 0.36 + 0.12 * k, 1.5 * kFrame) << k;
  // These states were set by hand, so they are put back by hand before waiting for a still board.
  P(1, 2).moveState = CandyMoveState::None;
  P(1, 5).moveState = CandyMoveState::None;
  ASSERT_TRUE(RunTo(Point::Still));

  // The column from the top row down; released 1.2 s after the tap.
  Play(20, 3, kWide);
  Tap(5);
  // The release is on the bottom row, yet the removal starts at the top: row 2 at 0.36 s, row 1 at
  // 0.48 s, row 0 at 0.60 s.
  const double col = ReleaseOn(0, 3);
  RunUntil(col + 1.2 - 2 * kFrame);
  // The column is gone by 0.60 s, but the booster stays selected until 1.2 s, which keeps the
  // others locked meanwhile.
  EXPECT_TRUE(prop().selectProp5);
  RunUntil(col + 1.2 + kFrame);
  EXPECT_FALSE(prop().selectProp || prop().inUseProp5);
  for (int r = 2; r >= 0; --r)
    EXPECT_NEAR(When(r, 3, "RemoveEnd", col) - col, 0.36 + 0.12 * (2 - r), 1.5 * kFrame) << r;
  EXPECT_EQ(scene().dicUsePropCount[EMProps::prop5], 1);
}

TEST_F(LevelBoostersTest, TheUnlockNoticeGrantsThreeAtEachOpeningOn7_12_17PassedAndNothingOtherwise) {
  struct Case {
    int passed;
    int id;  // the booster shown
    int granted;
  };
  // The last case opens the notice at a count that unlocks nothing: it shows booster 6 but must
  // leave the stock alone.
  for (const Case& c : {Case{7, 4, 3}, Case{12, 5, 3}, Case{17, 6, 3}, Case{10, 6, 0}}) {
    SCOPED_TRACE(c.passed);
    user.SetUserLevel(c.passed);
    const int before = user.GetUserPropByID(c.id);
    for (int opening = 1; opening <= 2; ++opening) {
      auto* window = dynamic_cast<PropUnlockWindow*>(UIManager::OpenUIWindow("PropUnlockWindow"));
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->PropUnlock_title->text(), "Level " + std::to_string(c.passed + 1));
      EXPECT_EQ(window->propIcon->sprite(), eng().assets().LoadSprite(PropUnlockWindow::IconPath(c.id)));
      // The grant comes with the opening, before the close, and is repeated: with 7 passed the
      // stock is 3 higher after the first opening and 6 higher after the second.
      EXPECT_EQ(user.GetUserPropByID(c.id), before + opening * c.granted);
      window->OnClickClose();
      // Gives the window time to close, so the next opening starts afresh.
      StepFor(0.5);
    }
  }
}

}  // namespace
