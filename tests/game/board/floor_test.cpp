// The floor layer: holes, the start-candy rule, portal mouths and their flashes, the target-drop answer and
// pooled floors that come back bare.

#include "game/board_rules/Floor.h"

#include <gtest/gtest.h>

#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/DropManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

class FloorTest : public testsupport::ScriptedBoardFixture {
 protected:
  Floor& FloorAt(int r, int c) {
    Floor* f = board().GetFloor(r, c);
    // The helper returns a reference, so a missing floor has to end the test here rather than be
    // passed on as null.
    if (!f) throw std::logic_error("no floor");
    return *f;
  }
  static int Children(const Floor& f, const std::string& name) {
    int n = 0;
    // Counts direct children by their full name, so a portal mouth is not mixed up with its flash,
    // whose name merely adds _light.
    for (auto* child : f.transform().children()) n += child->gameObject().name() == name;
    return n;
  }
};

TEST_F(FloorTest, AHoleKeepsAHiddenFloorAndMaskAndHoldsNoPiece) {
  BoardLayout layout;
  layout.obj = ". A\n";
  // X and W are both holes, and the preset A on the W yields no piece. They differ in falling: the
  // W lets pieces through and the X doesn't.
  layout.floor = "X W\n";
  Build(layout);
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(FloorManage::isNullGrid(0, c));
    ASSERT_NE(board().GetMask(0, c), nullptr);
    EXPECT_FALSE(board().GetMask(0, c)->gameObject().activeSelf());
    EXPECT_FALSE(FloorAt(0, c).gameObject().activeSelf());
    EXPECT_EQ(board().GetCandy(0, c), nullptr);
  }
  EXPECT_FALSE(FloorAt(0, 0).isCanBeFall());
  EXPECT_TRUE(FloorAt(0, 1).isCanBeFall());
  EXPECT_TRUE(FloorManage::isNullGrid(0, 2)) << "outside the board";
  EXPECT_FALSE(FloorManage::isCreateCandy(0, 2));
}

TEST_F(FloorTest, AKFloorIsNoHoleButStartsNoCandy) {
  BoardLayout layout;
  layout.obj = ". .\n";
  // K and E are opposites here: K is open ground without a start piece, while E gets a start piece
  // but blocks falling.
  layout.floor = "K E\n";
  Build(layout);
  EXPECT_FALSE(FloorManage::isNullGrid(0, 0));
  EXPECT_FALSE(FloorManage::isCreateCandy(0, 0));
  EXPECT_TRUE(FloorManage::isCreateCandy(0, 1));
  EXPECT_FALSE(FloorAt(0, 1).isCanBeFall()) << "a closed floor";
}

TEST_F(FloorTest, PortalCellsShowTheirMouthAndPlainCellsHideButStillAnswer) {
  BoardLayout layout;
  layout.obj = "A B C\n";
  layout.floor = "N N#0#1 N\n";
  // A is the entry and B the exit, and the shared number 2 joins them. N means no portal, so the
  // middle floor is hidden.
  layout.chuansong = "A#2 N B#2\n";
  Build(layout);
  Floor& in = FloorAt(0, 0);
  EXPECT_TRUE(in.gameObject().activeSelf());
  EXPECT_EQ(Children(in, "fx_chuansongmen_in"), 1);
  EXPECT_EQ(Children(FloorAt(0, 2), "fx_chuansongmen_out"), 1);
  Floor& plain = FloorAt(0, 1);
  EXPECT_FALSE(plain.gameObject().activeSelf());
  EXPECT_FALSE(plain.IsNull());
  EXPECT_TRUE(plain.isCanBeFall());
  // The yes comes from the last field of N#0#1. The entry's floor is a bare N and answers no.
  EXPECT_TRUE(plain.isCanyFallTarget4());
  EXPECT_FALSE(in.isCanyFallTarget4());
}

TEST_F(FloorTest, TheTargetDropAnswerIsReadOnce) {
  BoardLayout layout;
  layout.obj = "A\n";
  layout.floor = "N#0#1\n";
  Build(layout);
  Floor& f = FloorAt(0, 0);
  EXPECT_TRUE(f.isCanyFallTarget4());
  // The level data changes after the first question. The floor still says yes because it keeps its
  // first answer.
  LevelManage::Instance().floor[0][0] = "N#0#0";
  EXPECT_TRUE(f.isCanyFallTarget4());
}

TEST_F(FloorTest, EachPassThroughAPortalFlashesBothMouthsForAWhile) {
  BoardLayout layout;
  layout.obj = "A B\n";
  layout.chuansong = "A#1 B#1\n";
  Build(layout);
  Floor &in = FloorAt(0, 0), &out = FloorAt(0, 1);
  const double t0 = eng().clock().time();
  in.ShowChuanSongMen();
  out.ShowChuanSongMen();
  RunUntil(t0 + 0.4);
  // A second pass adds its own flash instead of restarting the first, so two are alive at once.
  in.ShowChuanSongMen();
  EXPECT_EQ(Children(in, "fx_chuansongmen_in_light"), 2);
  EXPECT_EQ(Children(out, "fx_chuansongmen_out_light"), 1);
  RunUntil(t0 + 0.85);
  // The first flash has ended by 0.85 s, while the one from 0.4 s is still there. A flash
  // therefore lasts longer than 0.45 s and at most 0.85 s.
  EXPECT_EQ(Children(in, "fx_chuansongmen_in_light"), 1);
  EXPECT_EQ(Children(out, "fx_chuansongmen_out_light"), 0);
  RunUntil(t0 + 1.25);
  EXPECT_EQ(Children(in, "fx_chuansongmen_in_light"), 0);
}

TEST_F(FloorTest, APooledFloorComesBackBare) {
  BoardLayout layout;
  layout.obj = "A\n";
  layout.chuansong = "A#1\n";
  Build(layout);
  engine::Handle<Floor> first(board().GetFloor(0, 0));
  board().ExitGame();
  EXPECT_EQ(first->transform().childCount(), 0);
  // The second level has no portal, so a child found after the rebuild could only be left over
  // from the first.
  layout.chuansong = "N\n";
  layout.level = 2;
  Build(layout);
  // If Build made a new floor, the child count below would say nothing about the pool, so the
  // reuse itself is checked.
  EXPECT_EQ(board().GetFloor(0, 0), first.get()) << "the same floor object, reused";
  EXPECT_EQ(first->transform().childCount(), 0);
}

TEST_F(FloorTest, APooledFloorAsksTheNextLevelForTheTargetDrop) {
  BoardLayout layout;
  layout.obj = "A\n";
  layout.floor = "N#0#1\n";
  Build(layout);
  engine::Handle<Floor> first(board().GetFloor(0, 0));
  // Asking here makes the floor store a yes. Without that there would be no old answer for the
  // pool to carry into level 2.
  EXPECT_TRUE(first->isCanyFallTarget4());
  board().ExitGame();
  layout.floor = "N#0#0\n";
  layout.level = 2;
  Build(layout);
  ASSERT_EQ(board().GetFloor(0, 0), first.get()) << "the same floor object, reused";
  EXPECT_FALSE(first->isCanyFallTarget4());
}

TEST_F(FloorTest, FindUpIsOpenUntilAPieceThatCannotDropOrAFloorThatStopsFalls) {
  BoardLayout layout;
  // The bottom row is row 0, so the S1 is at (1, 0) and the closed floor at (1, 2), each right
  // above a cell that is asked about.
  layout.obj = "A A A\nS1 A A\nA A A\n";
  layout.floor = "N N N\nN N E\nN N N\n";
  Build(layout);
  EXPECT_TRUE(DropManage::FindUp(0, 1));
  EXPECT_FALSE(DropManage::FindUp(0, 0)) << "a blocker above";
  EXPECT_FALSE(DropManage::FindUp(0, 2)) << "a closed floor above";
  // The top row has nothing above it that could block, so the answer is open.
  EXPECT_TRUE(DropManage::FindUp(2, 0));
}

}  // namespace
