// The swap gesture through the engine's pointer and the main camera: the drag threshold and direction, one
// try per gesture, the swap rules and kinds, the refused swap's way back, its hold and sound, the
// resolution's time, and the swap effect's cell and turn.

#include <gtest/gtest.h>

#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/level/GameScene.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;

// Rows top first. The A at (1, 0) dragged right makes "B A A A"; every other swap makes nothing.
constexpr const char* kOneMove =
    "C D C D\n"
    "A B A A\n"
    "D C D C\n";

class SwapTest : public testsupport::TurnLoopFixture {
 protected:
  CandyChange& swap() { return CandyChange::Instance(); }
  int moves() { return LevelManage::Instance().iMove; }
};

TEST_F(SwapTest, TheNeighbourIsChosenInTheFrameTheDragFirstPassesFortyPixels) {
  BoardLayout layout;
  // No swap makes anything; seven colour pieces, so the board without a move is not reshuffled.
  layout.obj = "J B C\nD E F\nB C J\n";
  StartAndWait(layout);
  struct Case {
    float dx, dy;
    int row, col;  // the neighbour of (1, 1) chosen; row -1: none
  };
  const Case cases[] = {{40, 0, -1, -1}, {41, 0, 1, 2},  {-41, 0, 1, 0},  {0, 41, 2, 1},  {0, -40, -1, -1},
                        {0, -41, 0, 1},  {50, 50, 2, 1}, {-50, 50, 2, 1}, {50, -49, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    Candy* picked = board().GetCandy(1, 1);
    Candy* expected = c.row < 0 ? nullptr : board().GetCandy(c.row, c.col);
    const double holdBefore = board().delayTime;
    DragFrom(1, 1, {{c.dx / 2, c.dy / 2}});
    EXPECT_EQ(swap().ChangeCandy, nullptr);
    Move({ScreenOf(1, 1).x + c.dx, ScreenOf(1, 1).y + c.dy});
    Frame();
    EXPECT_EQ(swap().SelectCandy, picked);
    EXPECT_EQ(swap().ChangeCandy, expected);
    // Tried in this very frame, while still held: a try always holds the board.
    EXPECT_EQ(board().delayTime > holdBefore, expected != nullptr);
    ReleaseAndSettle();
    EXPECT_EQ(swap().SelectCandy, nullptr);
  }
}

TEST_F(SwapTest, AValidSwapCostsOneMoveAndFurtherDraggingInTheGestureDoesNothing) {
  BoardLayout layout;
  layout.obj = kOneMove;
  layout.moves = 10;
  StartAndWait(layout);
  DragFrom(1, 0, {{41, 0}});
  EXPECT_EQ(moves(), 9);
  EXPECT_TRUE(swap().isSwitch);
  // Back over the start and on to the left and up: the gesture is spent.
  const engine::Vec2 start = ScreenOf(1, 1);
  for (engine::Vec2 d : std::vector<engine::Vec2>{{0, 0}, {-80, 0}, {0, 80}, {80, 0}}) {
    Move({start.x + d.x, start.y + d.y});
    Frame();
  }
  Settle();
  EXPECT_EQ(moves(), 9);
  // The swap's match is removed; the pieces above fall in and the top row is refilled.
  EXPECT_EQ(Print("obj"), Normalise("C D A B\nB D C D\nD C D C\n"));
  ReleaseAndSettle();
}

TEST_F(SwapTest, ARefusedSwapGoesBackCostsNothingSoundsOnceAndHoldsTheBoard) {
  BoardLayout layout;
  layout.obj = kOneMove;
  layout.moves = 10;
  StartAndWait(layout);
  DragFrom(2, 0, {});
  const double tried = eng().clock().time() + 1.0 / 60;  // the move below is read in the next frame
  Move({ScreenOf(2, 0).x + 60, ScreenOf(2, 0).y});
  Frame();
  EXPECT_NEAR(board().delayTime - tried, 0.3568, 1e-6);
  EXPECT_EQ(SoundCount("switch_sound_2"), 1);
  EXPECT_FALSE(swap().isSwitch);
  // The grid is back at once; the pieces move there and back.
  EXPECT_EQ(Print("obj"), Normalise(kOneMove));
  // Dragging on within the gesture tries nothing more.
  Move({ScreenOf(2, 0).x - 60, ScreenOf(2, 0).y});
  Frame();
  Settle();
  ReleaseAndSettle();
  EXPECT_EQ(SoundCount("switch_sound_2"), 1);
  EXPECT_EQ(moves(), 10);
  EXPECT_EQ(Print("obj"), Normalise(kOneMove));
  EXPECT_TRUE(Calls("RemoveManage::CheckObj").empty());
}

TEST_F(SwapTest, TheResolutionComesAfterTheSwapMove) {
  BoardLayout layout;
  layout.obj = kOneMove;
  StartAndWait(layout);
  DragFrom(1, 0, {});
  const double tried = eng().clock().time() + 1.0 / 60;
  Move({ScreenOf(1, 0).x + 60, ScreenOf(1, 0).y});
  Frame();
  ASSERT_TRUE(swap().checkRemove);
  ASSERT_TRUE(swap().isSwitchMove);
  RunUntil(tried + 0.2068 + 1.0 / 60);
  const auto resolved =
      std::find_if(log().begin(), log().end(), [](const auto& e) { return e.call == "RemoveManage::CheckObj"; });
  ASSERT_NE(resolved, log().end());
  EXPECT_GE(resolved->time, tried + 0.2068 - 1e-9);
  EXPECT_LT(resolved->time, tried + 0.2068 + 1.0 / 60);
  EXPECT_FALSE(swap().checkRemove);
  EXPECT_FALSE(swap().isSwitchMove);
  ReleaseAndSettle();
}

TEST_F(SwapTest, APieceThatWentBackToItsPoolBeforeTheResolutionIsNotResolved) {
  BoardLayout layout;
  layout.obj = kOneMove;
  StartAndWait(layout);
  DragFrom(1, 0, {{60, 0}});
  ASSERT_TRUE(swap().checkRemove);
  Candy& dragged = *board().GetCandy(1, 1);
  board().SetCandy(1, 1, nullptr);
  GameObjectManager::DestroyPoolObject(*dragged.gameObject().GetComponent<PoolObject>());
  // Taken again from the pool for another cell: the same object, a new use.
  Candy& again = CandyManage::Instance().CandyInstantiate(1, 1, "E", true, true);
  ASSERT_EQ(&again, &dragged);
  RunUntil(eng().clock().time() + 0.3);
  EXPECT_TRUE(Calls("RemoveManage::CheckObj").empty());
  EXPECT_FALSE(swap().checkRemove);
  EXPECT_FALSE(swap().isSwitchMove);
  ReleaseAndSettle();
}

TEST_F(SwapTest, ColourBombsAndSpecialsFollowTheirOwnRules) {
  struct Case {
    const char* obj;  // rows top first; the piece at (0, 0) is dragged right
    bool tried;       // the gesture tried a swap (a hold)
    bool valid;
    bool skill;
  };
  const Case cases[] = {
      {"G J A\n", false, false, false},       // a bomb with a movable piece that is no candy: nothing
      {"J G A\n", false, false, false},       // and the other way round
      {"G B A\n", true, true, true},          // a bomb with a plain candy, no line
      {"A#1#1 B#1#2 C\n", true, true, true},  // two specials, no line
      {"A#1#1 B C\n", true, false, false},    // a special with a plain candy and no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obj);
    BoardLayout layout;
    layout.obj = c.obj;
    layout.moves = 5;
    StartAndWait(layout);
    const double hold = board().delayTime;
    DragFrom(0, 0, {{60, 0}});
    EXPECT_EQ(board().delayTime > hold, c.tried);
    EXPECT_NE(swap().ChangeCandy, nullptr);  // the gesture is spent either way
    EXPECT_EQ(moves(), c.valid ? 4 : 5);
    EXPECT_EQ(swap().exChangeSkill, c.skill);
    ReleaseAndSettle();
  }
}

TEST_F(SwapTest, NoSwapIsReadWhileSwapsAreLockedAndTheNextLevelUnlocksThem) {
  BoardLayout layout;
  layout.obj = kOneMove;
  StartAndWait(layout);
  CandyChange::bLockChange() = true;
  DragFrom(1, 0, {{60, 0}});
  EXPECT_EQ(swap().SelectCandy, nullptr);
  EXPECT_EQ(moves(), 20);
  ReleaseAndSettle();
  StartAndWait(layout);
  EXPECT_FALSE(CandyChange::bLockChange());
  DragFrom(1, 0, {{60, 0}});
  EXPECT_EQ(moves(), 19);
  ReleaseAndSettle();
}

// A level left in the moment between a valid swap and its resolution (the resolution's timer goes with the
// scene) must not leave the next level unable to swap.
TEST_F(SwapTest, ASwapLeftUnresolvedByTheLastLevelDoesNotBlockTheNext) {
  BoardLayout layout;
  layout.obj = kOneMove;
  StartAndWait(layout);
  swap().checkRemove = true;
  swap().isSwitch = true;
  StartAndWait(layout);
  DragFrom(1, 0, {{60, 0}});
  EXPECT_EQ(moves(), 19);
  ReleaseAndSettle();
}

TEST(SwapKindTest, PairsTakeTheFirstRowOfThePairTableInEitherOrder) {
  using S = SkillType;
  using E = ExchangeType;
  struct Case {
    S a, b;
    E kind;
  };
  const Case cases[] = {
      {S::SkillC, S::None, E::EX_C},      {S::SkillC, S::SkillH, E::EX_C},    {S::SkillC, S::SkillC, E::EX_C_C},
      {S::SkillH, S::SkillH, E::EX_H_V},  {S::SkillV, S::SkillH, E::EX_H_V},  {S::SkillV, S::SkillV, E::EX_H_V},
      {S::SkillT, S::SkillH, E::EX_3_HV}, {S::SkillV, S::SkillT, E::EX_3_HV}, {S::SkillF, S::SkillH, E::EX_3_H},
      {S::SkillV, S::SkillF, E::EX_3_V},  {S::SkillT, S::SkillF, E::EX_F_T},  {S::SkillT, S::SkillT, E::EX_T_T},
      {S::SkillF, S::SkillF, E::EX_F_F},  {S::SkillH, S::None, E::None}};
  for (const Case& c : cases) {
    Candy a, b;
    a.nowSkillType = c.a;
    b.nowSkillType = c.b;
    EXPECT_EQ(CandyChange::PairKind(a, b), c.kind) << SkillTypeName(c.a) << "+" << SkillTypeName(c.b);
    EXPECT_EQ(CandyChange::PairKind(b, a), c.kind) << SkillTypeName(c.b) << "+" << SkillTypeName(c.a);
  }
}

TEST_F(SwapTest, TheSwapEffectPlaysInTheStartCellPointingAlongTheDrag) {
  struct Case {
    int row, col;
    float dx, dy;
    float angle;
  };
  // Refused swaps from the middle of a board where nothing matches, then the valid one to the left.
  const Case cases[] = {{1, 1, -60, 0, 180}, {1, 1, 60, 0, 0}, {1, 1, 0, -60, 270}, {1, 1, 0, 60, 90}};
  BoardLayout layout;
  layout.obj = "J B C\nD E F\nB C J\n";  // seven colour pieces: not reshuffled
  StartAndWait(layout);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    engine::GameObject& parent = *EffectManage::Instance()->FxParent();
    auto active = [&] {
      std::vector<engine::GameObject*> out;
      for (engine::Transform* t : parent.transform().children())
        if (t->gameObject().name() == "Candy_Swop" && t->gameObject().activeSelf()) out.push_back(&t->gameObject());
      return out;
    };
    RunUntil(eng().clock().time() + 1.1);  // earlier effects back in their pool
    ASSERT_TRUE(active().empty());
    DragFrom(c.row, c.col, {{c.dx, c.dy}});
    const auto shown = active();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0]->transform().localRotationZ(), c.angle);
    EXPECT_EQ(shown[0]->transform().localPosition(), GameManage::GetPositionByRowCol(c.row, c.col));
    ReleaseAndSettle();
  }
}

}  // namespace
