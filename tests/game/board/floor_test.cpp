// The floor layer: holes, the start-candy rule, portal mouths and their flashes, the target-drop answer and
// pooled floors that come back bare.

#include "game/board_rules/Floor.h"

#include <gtest/gtest.h>

#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/Layers.h"
#include "game/framework/pool/GameObjectManager.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardSpec;

class FloorTest : public testsupport::ScriptedBoardFixture {
 protected:
  Floor& FloorAt(int r, int c) {
    Floor* f = board().GetFloor(r, c);
    if (!f) throw std::logic_error("no floor");
    return *f;
  }
  static int Children(const Floor& f, const std::string& name) {
    int n = 0;
    for (auto* child : f.transform().children()) n += child->gameObject().name() == name;
    return n;
  }
};

TEST_F(FloorTest, AHoleKeepsAHiddenFloorAndMaskAndHoldsNoPiece) {
  BoardSpec spec;
  spec.obj = ". A\n";
  spec.floor = "X W\n";
  Build(spec);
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
  BoardSpec spec;
  spec.obj = ". .\n";
  spec.floor = "K E\n";
  Build(spec);
  EXPECT_FALSE(FloorManage::isNullGrid(0, 0));
  EXPECT_FALSE(FloorManage::isCreateCandy(0, 0));
  EXPECT_TRUE(FloorManage::isCreateCandy(0, 1));
  EXPECT_FALSE(FloorAt(0, 1).isCanBeFall()) << "a closed floor";
}

TEST_F(FloorTest, PortalCellsShowTheirMouthAndPlainCellsHideButStillAnswer) {
  BoardSpec spec;
  spec.obj = "A B C\n";
  spec.floor = "N N#0#1 N\n";
  spec.chuansong = "A#2 N B#2\n";
  Build(spec);
  Floor& in = FloorAt(0, 0);
  EXPECT_TRUE(in.gameObject().activeSelf());
  EXPECT_EQ(Children(in, "fx_chuansongmen_in"), 1);
  EXPECT_EQ(Children(FloorAt(0, 2), "fx_chuansongmen_out"), 1);
  Floor& plain = FloorAt(0, 1);
  EXPECT_FALSE(plain.gameObject().activeSelf());
  EXPECT_FALSE(plain.IsNull());
  EXPECT_TRUE(plain.isCanBeFall());
  EXPECT_TRUE(plain.isCanyFallTarget4());
  EXPECT_FALSE(in.isCanyFallTarget4());
}

TEST_F(FloorTest, TheTargetDropAnswerIsReadOnce) {
  BoardSpec spec;
  spec.obj = "A\n";
  spec.floor = "N#0#1\n";
  Build(spec);
  Floor& f = FloorAt(0, 0);
  EXPECT_TRUE(f.isCanyFallTarget4());
  LevelManage::Instance().floor[0][0] = "N#0#0";
  EXPECT_TRUE(f.isCanyFallTarget4());
}

TEST_F(FloorTest, EachPassThroughAPortalFlashesBothMouthsForAWhile) {
  BoardSpec spec;
  spec.obj = "A B\n";
  spec.chuansong = "A#1 B#1\n";
  Build(spec);
  Floor &in = FloorAt(0, 0), &out = FloorAt(0, 1);
  const double t0 = eng().clock().time();
  in.ShowChuanSongMen();
  out.ShowChuanSongMen();
  RunUntil(t0 + 0.4);
  in.ShowChuanSongMen();
  EXPECT_EQ(Children(in, "fx_chuansongmen_in_light"), 2);
  EXPECT_EQ(Children(out, "fx_chuansongmen_out_light"), 1);
  RunUntil(t0 + 0.85);
  EXPECT_EQ(Children(in, "fx_chuansongmen_in_light"), 1);
  EXPECT_EQ(Children(out, "fx_chuansongmen_out_light"), 0);
  RunUntil(t0 + 1.25);
  EXPECT_EQ(Children(in, "fx_chuansongmen_in_light"), 0);
}

TEST_F(FloorTest, APooledFloorComesBackBare) {
  BoardSpec spec;
  spec.obj = "A\n";
  spec.chuansong = "A#1\n";
  Build(spec);
  engine::Handle<Floor> first(board().GetFloor(0, 0));
  board().ExitGame();
  EXPECT_EQ(first->transform().childCount(), 0);
  spec.chuansong = "N\n";
  spec.level = 2;
  Build(spec);
  EXPECT_EQ(board().GetFloor(0, 0), first.get()) << "the same floor object, reused";
  EXPECT_EQ(first->transform().childCount(), 0);
}

TEST_F(FloorTest, APooledFloorAsksTheNextLevelForTheTargetDrop) {
  BoardSpec spec;
  spec.obj = "A\n";
  spec.floor = "N#0#1\n";
  Build(spec);
  engine::Handle<Floor> first(board().GetFloor(0, 0));
  EXPECT_TRUE(first->isCanyFallTarget4());
  board().ExitGame();
  spec.floor = "N#0#0\n";
  spec.level = 2;
  Build(spec);
  ASSERT_EQ(board().GetFloor(0, 0), first.get()) << "the same floor object, reused";
  EXPECT_FALSE(first->isCanyFallTarget4());
}

TEST_F(FloorTest, FindUpIsOpenUntilAPieceThatCannotDropOrAFloorThatStopsFalls) {
  BoardSpec spec;
  spec.obj = "A A A\nS1 A A\nA A A\n";
  spec.floor = "N N N\nN N E\nN N N\n";
  Build(spec);
  EXPECT_TRUE(DropManage::FindUp(0, 1));
  EXPECT_FALSE(DropManage::FindUp(0, 0)) << "a blocker above";
  EXPECT_FALSE(DropManage::FindUp(0, 2)) << "a closed floor above";
  EXPECT_TRUE(DropManage::FindUp(2, 0));
}

}  // namespace
