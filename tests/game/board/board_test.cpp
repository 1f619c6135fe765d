// Screen fit, cell positions, bounds, the board-busy time, the portal lookup and leaving a level.

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board/PathGrid.h"
#include "game/board/Resolution.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/Layers.h"
#include "game/framework/pool/GameObjectManager.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Each test writes a small level as text into a BoardLayout, lets the fixture's Build turn it into
// a board, and then questions the board or a single cell. The first line of the text is the top
// row, so row 0 is the last line. Tests that need another screen or board size load the scene
// again for each case, because Build changes the camera and the board root. The tests of leaving a
// level and of parked pieces follow objects into GameObjectManager's pools, where they stay alive,
// so they compare parked counts and grid cells instead of looking for destroyed objects.
class BoardTest : public testsupport::ScriptedBoardFixture {
 protected:
  static std::string Rows(int n, const std::string& row) {
    std::string out;
    for (int i = 0; i < n; ++i) out += row + "\n";
    return out;
  }
};

TEST_F(BoardTest, TheCameraShowsTheDesignWidthWhole) {
  struct Case {
    int width, height;
    float size;
  };
  // The orthographic size is half the height shown, so half the width is size * width / height:
  // 7.2 * 1080 / 2160 = 3.6, 6.48 * 1080 / 1920 = 3.645 and 6.48 * 1536 / 2048 = 4.86. The
  // narrowest screen needs the larger size to show as much of the width.
  for (const Case& c : {Case{1080, 2160, 7.2f}, Case{1080, 1920, 6.48f}, Case{1536, 2048, 6.48f}}) {
    // The reload puts the camera back to 6.4, which is checked below before Build fits it; without
    // it the second case would start from the first one's size.
    eng().LoadSceneImmediate("GameScene");
    eng().app().screenWidth = c.width;
    eng().app().screenHeight = c.height;
    engine::Camera* camera = engine::Camera::Main(eng());
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.4f);
    EXPECT_NE(engine::CameraShake::Find("Main Camera"), nullptr);
    BoardLayout layout;
    layout.obj = Rows(9, "A B C A B C A B C");
    Build(layout);
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-5) << c.width << "x" << c.height;
  }
}

TEST_F(BoardTest, EachRowLowersTheBoardRoot) {
  // Two rows more lower the root by 0.76, which is 0.38 a row, half the 0.76 between cells.
  for (auto [rows, y] : {std::pair{9, -3.02f}, {7, -2.26f}}) {
    eng().LoadSceneImmediate("GameScene");
    BoardLayout layout;
    layout.obj = Rows(rows, "A B C");
    Build(layout);
    ASSERT_NE(Resolution::Instance(), nullptr);
    EXPECT_NEAR(board().transform().position().y, y, 1e-5) << rows;
    EXPECT_NEAR(Resolution::Instance()->GetPosY(), y, 1e-5);
  }
}

TEST_F(BoardTest, CellsSitOnTheirPositionsAndOutsideCellsAreEmpty) {
  BoardLayout layout;
  layout.obj = Rows(9, "A B C A B C A B C");
  Build(layout);
  // Cells are 0.76 apart. Nine columns are centred, so column 0 is at -4 * 0.76 = -3.04, and row 8
  // is eight steps above row 0: 0.76 + 8 * 0.76 = 6.84.
  const engine::Vec3 first = GameManage::GetPositionByRowCol(0, 0), last = GameManage::GetPositionByRowCol(8, 8);
  EXPECT_NEAR(first.x, -3.04f, 1e-5);
  EXPECT_NEAR(first.y, 0.76f, 1e-5);
  EXPECT_NEAR(last.x, 3.04f, 1e-5);
  EXPECT_NEAR(last.y, 6.84f, 1e-5);
  Candy* corner = board().GetCandy(8, 8);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->transform().localPosition(), last);
  // One cell past each edge: bottom, right, top and left. A write there has to be dropped, and a
  // read gives null.
  for (auto [r, c] : {std::pair{-1, 3}, {3, 9}, {9, 0}, {0, -1}}) {
    EXPECT_TRUE(GameManage::OutOfBounds(r, c));
    EXPECT_EQ(board().GetCandy(r, c), nullptr);
    board().SetCandy(r, c, corner);
    EXPECT_EQ(board().GetCandy(r, c), nullptr);
  }
  EXPECT_FALSE(GameManage::OutOfBounds(8, 8));
}

TEST_F(BoardTest, TheHoldIsNeverShortenedAndCheckNoneWaitsForItAndForMovingPieces) {
  BoardLayout layout;
  layout.obj = "A B\nB A\n";
  Build(layout);
  const double t0 = eng().clock().time();
  board().SetDelayTime(1.0f);
  // This hold would end at t0 + 0.2, before the one already set, so the board keeps t0 + 1.0.
  board().SetDelayTime(0.2f);
  EXPECT_NEAR(board().delayTime, t0 + 1.0, 1e-9);
  EXPECT_FALSE(board().CheckNone(false));
  RunUntil(t0 + 1.0);
  EXPECT_TRUE(board().CheckNone(false));
  board().GetCandy(0, 1)->moveState = CandyMoveState::Move;
  EXPECT_FALSE(board().CheckNone(false));
  EXPECT_FALSE(board().CheckNone(true));
  EXPECT_FALSE(board().CheckMove());
  board().GetCandy(0, 1)->moveState = CandyMoveState::None;
  // A shaking piece is still busy for CheckNone(false), but CheckNone(true) lets it pass. A moving
  // piece, as above, blocks both.
  board().GetCandy(0, 1)->state = CandyState::ShakeRemove;
  EXPECT_FALSE(board().CheckNone(false));
  EXPECT_TRUE(board().CheckNone(true));
  EXPECT_FALSE(board().CheckShake());
}

TEST_F(BoardTest, PortalOutAnswersTheFirstBEndOrNone) {
  BoardLayout layout;
  layout.obj = "A B C\nB C A\nC A B\n";
  layout.chuansong = "A#1 . B#2\n. . .\nB#1 . A#2\n";
  Build(layout);
  // The B ends are in the bottom left and top right corners. Portal 3 does not exist and gives
  // (-1, -1), so a caller has to test for that before using the result as a cell.
  EXPECT_EQ(board().GetChuanSongOut(1), engine::Vec2(0, 0));
  EXPECT_EQ(board().GetChuanSongOut(2), engine::Vec2(2, 2));
  EXPECT_EQ(board().GetChuanSongOut(3), engine::Vec2(-1, -1));
  EXPECT_EQ(board().GetChuanSong(2, 0), "A#1");
  EXPECT_EQ(board().GetChuanSong(3, 0), "");
}

TEST_F(BoardTest, GetNoneCandySkipsSpecialsAndCoveredPiecesAndGetRoundClipsAtTheEdge) {
  BoardLayout layout;
  // With the cover on "B" no cell qualifies: "A#1#1", "S1" and "G" are passed over as well. Taking
  // the cover off leaves (0, 0) as the answer.
  layout.obj = "A#1#1 S1\nB G\n";
  Build(layout);
  engine::GameObject& cover = eng().CreateObject("cover");
  board().SetTop(0, 0, &cover.AddComponent<Top>());
  EXPECT_EQ(board().GetNoneCandy(), nullptr);
  board().SetTop(0, 0, nullptr);
  EXPECT_EQ(board().GetNoneCandy(), board().GetCandy(0, 0));
  EXPECT_EQ(board().GetRound(0, 0, 1).size(), 4u);
  EXPECT_EQ(board().GetRound(0, 0, 0).size(), 1u);
}

TEST_F(BoardTest, LeavingTheLevelEmptiesTheGridsAndReturnsEveryPooledObject) {
  BoardLayout layout;
  layout.obj = "A B C\nB C A\n. A .\n";
  // "X" makes (0, 0) a hole and "K" leaves (0, 2) without a piece, so 9 - 2 = 7 pieces are built.
  // The hole still has a floor and a mask object, which is why nine of each are parked later.
  layout.floor = "N N N\nN N N\nX N K\n";
  layout.chuansong = "A#1 . .\n. . .\n. . B#1\n";
  layout.downCollectIndex = 1;
  Build(layout);
  std::vector<engine::Handle<Candy>> pieces;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (Candy* p = board().GetCandy(r, c)) pieces.emplace_back(p);
  EXPECT_EQ(pieces.size(), 7u);  // the hole holds nothing, the "K" cell starts empty
  ASSERT_NE(eng().FindAny("DownCollectObj"), nullptr);
  EXPECT_EQ(eng().FindAny("DownCollectObj")->GetComponent<DownCollect>()->index, 1);

  board().ExitGame();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(board().GetCandy(r, c), nullptr);
      EXPECT_EQ(board().GetFloor(r, c), nullptr);
      EXPECT_EQ(board().GetMask(r, c), nullptr);
    }
  }
  EXPECT_EQ(GameObjectManager::ParkedCount("CandyObj"), 7);
  EXPECT_EQ(GameObjectManager::ParkedCount("FloorObj"), 9);
  EXPECT_EQ(GameObjectManager::ParkedCount("MaskObj"), 9);
  for (auto& p : pieces) EXPECT_TRUE(p) << "a pooled piece is parked, not destroyed";

  // The next level takes its objects back from the pools.
  Build(layout);
  EXPECT_EQ(GameObjectManager::ParkedCount("CandyObj"), 0);
  EXPECT_EQ(GameObjectManager::ParkedCount("FloorObj"), 0);
  EXPECT_EQ(eng().CountObjectsOfType<Candy>(true), 7);
}

TEST_F(BoardTest, AGridCellForgetsAPieceThatWasParkedAndReused) {
  BoardLayout layout;
  layout.obj = "A B\nB A\n";
  Build(layout);
  Candy* piece = board().GetCandy(1, 0);
  ASSERT_NE(piece, nullptr);
  board().SetCandy(0, 0, piece);  // the same piece registered in a second cell
  // Parking does not destroy the piece, so a reference to it stays valid; the cells have to notice
  // the parking itself. Otherwise both would still answer with a piece that the pool may hand out
  // again.
  GameObjectManager::DestroyPoolObject(*piece->gameObject().GetComponent<PoolObject>());
  EXPECT_EQ(board().GetCandy(1, 0), nullptr);
  EXPECT_EQ(board().GetCandy(0, 0), nullptr);
  EXPECT_NO_THROW(board().ExitGame());  // nothing is parked twice
}

TEST_F(BoardTest, TheLevelSceneCarriesTheBoardObjects) {
  engine::GameObject* camera = eng().Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->tag, "MainCamera");
  EXPECT_EQ(engine::Camera::Main(eng()), camera->GetComponent<engine::Camera>());
  EXPECT_NE(camera->GetComponent<engine::CameraShake>(), nullptr);
  GameManage& b = board();
  for (auto* parent : {&b.MaskObjParent, &b.CornerObjParent, &b.FloorObjParent, &b.TopObjParent, &b.DownObjParent,
                       &b.CollectObjParent, &b.CandyObjParent, &b.FXObjParent, &b.UIFXObjParent, &b.GuideObjParent}) {
    ASSERT_TRUE(*parent);
    EXPECT_EQ((*parent)->transform().parent(), &b.transform());
  }
  ASSERT_TRUE(b.GuideMask);
  EXPECT_FALSE(b.GuideMask->activeSelf());
  EXPECT_NE(eng().Find("-FXobJ"), nullptr);
}

TEST_F(BoardTest, ALevelThatCannotLoadBuildsNothing) {
  eng().assets().RegisterText("Data/Level/lv9", "{}");
  // The load has to fail before the first object is made. The checks below find no floor, no piece
  // and no Resolution component, so no half-built board is left behind.
  EXPECT_THROW(board().InitGame(9, 0, false), LevelLoadError);
  EXPECT_EQ(eng().CountObjectsOfType<Floor>(true), 0);
  EXPECT_EQ(eng().CountObjectsOfType<Candy>(true), 0);
  EXPECT_EQ(board().GetComponent<Resolution>(), nullptr);
}

TEST_F(BoardTest, APathCellSeesWhatCanFallIntoIt) {
  BoardLayout layout;
  layout.obj = "A S1 A\n. . .\nA A A\n";
  layout.floor = "N N N\nK K E\nN N N\n";
  Build(layout);
  // (2, 1) holds the blocker "S1", yet it counts as reaching the end because it is in the top row.
  EXPECT_TRUE(PathGrid(2, 1).findEnd) << "the top row";
  const PathGrid underBlocker(1, 1);
  EXPECT_FALSE(underBlocker.findEnd);
  EXPECT_FALSE(underBlocker.up) << "the piece above cannot drop";
  EXPECT_TRUE(PathGrid(1, 0).findEnd) << "open to the top";
  // The "E" cell above closes the direct way, and (1, 1) at the upper left is empty beneath the
  // blocker, so nothing can come from there either. The piece already in (0, 2) is enough for
  // findEnd.
  const PathGrid underClosed(0, 2);
  EXPECT_FALSE(underClosed.up);
  EXPECT_FALSE(underClosed.leftup) << "nothing above-left to slide";
  EXPECT_TRUE(underClosed.findEnd) << "it holds a piece that can drop";
}

}  // namespace
