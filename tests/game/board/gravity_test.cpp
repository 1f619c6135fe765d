// Gravity passes on scripted boards: straight falls, falls through holes, diagonal slides and the feed test
// that holds them back, column refills, the drop-in target, the "H" row limit, portal transfers and their
// lights, free-swap mode and a level of another width.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/DropManage.h"
#include "game/board_rules/Floor.h"
#include "game/framework/pool/GameObjectManager.h"
#include "tests/support/ScriptedBoard.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;
using Cells = std::vector<std::pair<int, int>>;

// Hands out the level's preset refill list.
class RefillBoard : public GameManage {
 public:
  std::string GetYuliuKey(int col) override { return LevelManage::Instance().HandOutYuliu(col); }
};

class GravityTest : public testsupport::ScriptedBoardFixture {
 protected:
  static DropManage& drop() { return DropManage::Instance(); }
  static void Pass() { drop().FallingObject(); }

  Candy& At(int r, int c) const {
    Candy* p = board().GetCandy(r, c);
    if (!p) throw std::logic_error("no piece at (" + std::to_string(r) + ", " + std::to_string(c) + ")");
    return *p;
  }
  void Park(int r, int c) {
    if (Candy* p = board().GetCandy(r, c)) GameObjectManager::DestroyPoolObject(*p->GetComponent<PoolObject>());
    board().SetCandy(r, c, nullptr);
  }
  void ParkAll() {
    for (int r = 0; r < board().CandyObjArray.rows(); ++r)
      for (int c = 0; c < board().CandyObjArray.cols(); ++c) Park(r, c);
  }
  // "x" where a piece is registered, "." elsewhere; rows top first.
  std::string Occupied() const {
    std::string out;
    for (int r = board().CandyObjArray.rows() - 1; r >= 0; --r) {
      for (int c = 0; c < board().CandyObjArray.cols(); ++c)
        out += std::string(c ? " " : "") + (board().GetCandy(r, c) ? "x" : ".");
      out += "\n";
    }
    return out;
  }
  static Cells PathFrom(int r, int c) {
    drop().fallingIfmList.emplace();
    drop().decideFallingIndex(r, c);
    Cells out;
    for (engine::Vec2 v : *drop().fallingIfmList) out.emplace_back(static_cast<int>(v.x), static_cast<int>(v.y));
    return out;
  }
  // Pieces on the candy layer that no cell holds: the portal's sinking copies.
  std::vector<Candy*> Unregistered() const {
    std::vector<Candy*> out;
    for (engine::Transform* t : board().CandyObjParent->transform().children()) {
      auto* piece = t->gameObject().GetComponent<Candy>();
      if (piece && t->gameObject().activeSelf() && board().GetCandy(piece->row, piece->col) != piece)
        out.push_back(piece);
    }
    return out;
  }
  static engine::Vec3 Pos(int r, int c) { return GameManage::GetPositionByRowCol(r, c); }
};

TEST_F(GravityTest, AStraightFallRegistersTheCandyAtItsTargetInThePassBeforeItsAnimationEnds) {
  BoardLayout layout;
  layout.obj = "A\n.\n.\nS1\n";
  layout.floor = "N\nK\nK\nN\n";
  Build(layout);
  Candy& a = At(3, 0);
  Pass();
  EXPECT_EQ(board().GetCandy(1, 0), &a);
  EXPECT_EQ(a.row, 1);
  EXPECT_EQ(a.moveState, CandyMoveState::Move);
  EXPECT_EQ(a.transform().localPosition(), Pos(3, 0)) << "the fall has not begun to show";
  EXPECT_NE(board().GetCandy(3, 0), &a) << "the column was refilled above it";
  EXPECT_EQ(Occupied(), "x\nx\nx\nx\n");
  // Three path points: 0.15 x sqrt 3 - 0.1 = 0.16 s.
  RunUntil(0.2);
  EXPECT_EQ(a.moveState, CandyMoveState::None);
  EXPECT_EQ(a.transform().localPosition(), Pos(1, 0));
}

TEST_F(GravityTest, ACandyFallsThroughAHoleInOnePathAndThenSlidesLeftWhenTheDrawIsBelowFifty) {
  BoardLayout layout;
  layout.obj = ". A .\n. . .\n. . .\n. S1 .\n";
  layout.floor = "X N X\nX W X\nX K X\nK N K\n";
  // One seed whose first draw is below 50 and one whose first draw is not.
  std::vector<uint32_t> seeds;
  for (uint32_t s = 1, below = 0, above = 0; below == 0 || above == 0; ++s) {
    const bool left = engine::Random(s).Range(0, 100) < 50;
    if ((left && below == 0) || (!left && above == 0)) seeds.push_back(s);
    (left ? below : above) = s;
  }
  for (uint32_t seed : seeds) {
    const int side = engine::Random(seed).Range(0, 100) < 50 ? 0 : 2;
    Build(layout);
    Candy& a = At(3, 1);
    eng().random().Seed(seed);
    EXPECT_EQ(PathFrom(3, 1), (Cells{{3, 1}, {2, 1}, {1, 1}, {0, side}})) << seed;
    eng().random().Seed(seed);
    Pass();
    EXPECT_EQ(board().GetCandy(0, side), &a) << seed;
    board().ExitGame();
  }
}

TEST_F(GravityTest, TheFeedTestHoldsADiagonalSlideBackWhileSomethingCanStillComeFromAbove) {
  struct Case {
    const char* what;
    const char* obj;
    const char* floor;
    const char* chuansong;
    bool fed;
  };
  // The cell asked about is (0, 0) of each board.
  const Case cases[] = {
      {"an open column above", ".\n.\n.\n", "N\nN\nK\n", "", true},
      {"a solid hole above", ".\n.\n.\n", "N\nX\nK\n", "", false},
      {"a closed floor above", ".\n.\n.\n", "K\nE\nK\n", "", false},
      {"a blocker above", ".\nA\nS1\n.\n", "N\nN\nN\nK\n", "", false},
      {"a portal above whose out-cell holds a candy", ". .\n. A\n. .\n", "X N\nE N\nK N\n", "N N\nA#1 B#1\nN N\n",
       true},
      {"a portal above whose out-cell holds a blocker", ". .\n. S1\n. .\n", "X N\nE N\nK N\n", "N N\nA#1 B#1\nN N\n",
       false},
      {"a candy above-right that can slide in", ". A\n. S1\n. .\n", "X N\nK N\nK N\n", "", true},
      {"two portals feeding each other in a ring", ". .\n. .\n", "E E\nK K\n", "A#1 A#2\nB#2 B#1\n", false},
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    layout.obj = c.obj;
    layout.floor = c.floor;
    layout.chuansong = c.chuansong;
    Build(layout);
    // Pieces on "." cells of plain floors would fall first: these boards hold only what they name.
    for (int r = 0; r < board().CandyObjArray.rows(); ++r)
      for (int col = 0; col < board().CandyObjArray.cols(); ++col)
        if (Candy* p = board().GetCandy(r, col); p && p->key != "A" && p->key != "S1") Park(r, col);
    EXPECT_EQ(drop().ifHavaObjectCanVerticalfallInto(0, 0), c.fed) << c.what << "\n" << PrintBoard();
    board().ExitGame();
  }
}

TEST_F(GravityTest, AColumnWhoseFirstFloorFromTheTopIsASolidHoleOrAClosedFloorGetsNoRefill) {
  BoardLayout layout;
  layout.obj = ". . . . .\n. . . . .\nS1 S1 S1 S1 S1\n";
  layout.floor = "X E W N N\nK K K E K\nN N N N N\n";
  Build(layout);
  for (int c = 0; c < 5; ++c) Park(2, c), Park(1, c);
  // Columns 3 and 4 have no floor in their top cell.
  for (int c : {3, 4}) {
    GameObjectManager::DestroyPoolObject(*board().GetFloor(2, c)->GetComponent<PoolObject>());
    board().SetFloor(2, c, nullptr);
  }
  Pass();
  EXPECT_EQ(Occupied(),
            ". . . . .\n"
            ". . x . x\n"
            "x x x x x\n");
}

TEST_F(GravityTest, ThreeEmptyCellsRefillFromStagesOneTwoAndThreeRowsAboveTheEntryWithThePresetKeysBottomFirst) {
  UseBoard<RefillBoard>();
  BoardLayout layout;
  layout.obj = ".\n.\n.\nS1\n";
  layout.floor = "K\nK\nK\nN\n";
  layout.refill = {{"B", "C", "D"}};
  Build(layout);
  Pass();
  const std::pair<const char*, int> expected[] = {{"B", 1}, {"C", 2}, {"D", 3}};
  for (int i = 0; i < 3; ++i) {
    Candy& piece = At(i + 1, 0);
    EXPECT_EQ(piece.key, expected[i].first) << i;
    EXPECT_EQ(piece.transform().localPosition(), Pos(3 + expected[i].second, 0)) << i;
    EXPECT_EQ(piece.moveState, CandyMoveState::Move) << i;
  }
  Settle();
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(At(r, 0).transform().localPosition(), Pos(r, 0)) << r;
}

TEST_F(GravityTest, TheDropInTargetComesOnceOnADropInCellAndClearsBothRequests) {
  BoardLayout layout;
  layout.obj = ". .\n. .\n. .\n";
  layout.floor = "K K\nK K#0#1\nK K\n";
  Build(layout);
  board().bCreateTarget = true;
  board().iCreateTarget4Num = 2;
  board().sCreateTargetKey = "H";
  Pass();
  EXPECT_EQ(Print("obj").find("H"), Print("obj").rfind("H")) << Print("obj");
  EXPECT_EQ(At(1, 1).key, "H") << "column 0, refilled first, has no drop-in cell";
  EXPECT_FALSE(board().bCreateTarget);
  EXPECT_EQ(board().iCreateTarget4Num, 0);
}

TEST_F(GravityTest, TheHPieceStopsOnTheCollectionRowAndNeverOnAHole) {
  struct Case {
    const char* obj;
    const char* floor;
    int from, to;
  };
  // iDownCollectIndex 3: the H piece goes no lower than row 2.
  const Case cases[] = {
      {"H\n.\n.\n.\n.\n", "N\nK\nK\nK\nK\n", 4, 2},
      // A hole on row 2 with free cells below: the path is cut back to the cell the piece stands on.
      {".\nH\n.\n.\n.\n", "N\nN\nW\nK\nK\n", 3, 3},
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    layout.obj = c.obj;
    layout.floor = c.floor;
    layout.downCollectIndex = 3;
    Build(layout);
    Candy& h = At(c.from, 0);
    h.isCanDrop = true;
    Pass();
    EXPECT_EQ(board().GetCandy(c.to, 0), &h) << c.floor;
    EXPECT_EQ(Occupied().substr(6), ".\n.\n") << "rows 1 and 0 stay free\n" << c.floor;
    board().ExitGame();
  }
}

class PortalTest : public GravityTest {
 protected:
  // Column 0 is full of candies and holds the out-cell at its foot; column 1 holds the in-cell on row 3 over
  // two free cells and a blocker, so the in-cell's path holds 3 cells.
  void BuildPortal(const std::string& outColumnRow1Floor = "N", const std::string& outColumnRow1Obj = ".") {
    BoardLayout layout;
    layout.obj = ". .\n. .\n. .\n. .\n" + outColumnRow1Obj + " .\n. S1\n";
    layout.floor = "N X\nN X\nN E\nN K\n" + outColumnRow1Floor + " K\nN N\n";
    layout.chuansong = "N N\nN N\nN A#1\nN N\nN N\nB#1 N\n";
    Build(layout);
    Park(3, 1);  // the start fill's candy on the in-cell
  }
  // Live light children of the floor.
  int LightCount(int r, int c, const char* name) const {
    int n = 0;
    for (engine::Transform* t : board().GetFloor(r, c)->transform().children())
      n += t->gameObject().name() == name && !t->gameObject().IsDestroyPending();
    return n;
  }
};

TEST_F(PortalTest, APortalMovesAsManyCandiesAsItsInCellPathHoldsLightingBothMouthsInTurn) {
  BuildPortal();
  board().DropSpeed = 0.25f;
  Candy* moved[3] = {&At(0, 0), &At(1, 0), &At(2, 0)};
  Candy& fourth = At(3, 0);
  moved[0]->onShaking = true;
  Pass();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(board().GetCandy(k + 1, 1), moved[k]) << "candy " << k << " lands on the next free cell";
    EXPECT_EQ(board().GetCandy(k, 0), nullptr) << k;
  }
  EXPECT_EQ(board().GetCandy(3, 0), &fourth) << "no fourth candy: the path held 3 cells";
  // Candy k leaves from k + 1 rows above the in-cell.
  EXPECT_EQ(moved[2]->transform().localPosition(), Pos(6, 1));

  // One sinking copy per candy, from its old cell; the shaking candy's copy shakes.
  const std::vector<Candy*> copies = Unregistered();
  ASSERT_EQ(copies.size(), 3u);
  for (Candy* copy : copies) {
    const int k = copy->transform().localPosition() == Pos(0, 0)   ? 0
                  : copy->transform().localPosition() == Pos(1, 0) ? 1
                                                                   : 2;
    EXPECT_EQ(copy->key, moved[k]->key);
    EXPECT_EQ(copy->onShaking, k == 0) << k;
    EXPECT_EQ(copy->moveState, CandyMoveState::Move);
  }

  // In-cell at 0, 0.8 and 1.6 x DropSpeed; out-cell at 0.8, 1.6 and 2.4 x DropSpeed (one frame late at most).
  const double t0 = eng().clock().time();
  std::vector<double> in, out;
  // Every light lasts 0.8 s, so none has gone before the last one shows.
  for (int seenIn = 0, seenOut = 0; eng().clock().time() < t0 + 0.75;) {
    Frame();
    for (int n = LightCount(3, 1, "fx_chuansongmen_in_light"); seenIn < n; ++seenIn)
      in.push_back(eng().clock().time() - t0);
    for (int n = LightCount(0, 0, "fx_chuansongmen_out_light"); seenOut < n; ++seenOut)
      out.push_back(eng().clock().time() - t0);
  }
  const double expectIn[] = {0, 0.2, 0.4}, expectOut[] = {0.2, 0.4, 0.6};
  ASSERT_EQ(in.size(), 3u);
  ASSERT_EQ(out.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(in[k], expectIn[k] + 0.5 / 60, 0.6 / 60) << k;
    EXPECT_NEAR(out[k], expectOut[k] + 0.5 / 60, 0.6 / 60) << k;
  }
}

TEST_F(PortalTest, TheMovedCandysPictureShowsAgainAfterDropSpeedTimesTheRootOfItsTurnLessATenth) {
  struct Case {
    float dropSpeed;
    bool hiddenAt01;
  };
  // Candy 1 shows after 0.25 - 0.1 = 0.15 s; with DropSpeed 0.1 the time is exactly 0 and nothing is hidden.
  for (const Case& c : {Case{0.25f, true}, Case{0.1f, false}}) {
    BuildPortal();
    board().DropSpeed = c.dropSpeed;
    Candy& first = At(0, 0);
    Candy& second = At(1, 0);
    Pass();
    const double t0 = eng().clock().time();
    EXPECT_FALSE(first.candySprite->gameObject().activeSelf()) << "a negative time: shown on the next frame";
    Frame();
    EXPECT_TRUE(first.candySprite->gameObject().activeSelf());
    RunUntil(t0 + 0.1);
    EXPECT_EQ(second.candySprite->gameObject().activeSelf(), !c.hiddenAt01) << c.dropSpeed;
    RunUntil(t0 + 0.2);
    EXPECT_TRUE(second.candySprite->gameObject().activeSelf()) << c.dropSpeed;
    board().ExitGame();
  }
}

TEST_F(PortalTest, ATransferStopsAtTheFirstMissingOrImmovableCandyAboveTheOutCell) {
  for (const auto& [floor, obj] : {std::pair{"W", "."}, std::pair{"N", "S1"}}) {
    BuildPortal(floor, obj);
    Candy& first = At(0, 0);
    const size_t copiesBefore = Unregistered().size();  // the last case's copy is still sinking
    Pass();
    EXPECT_EQ(board().GetCandy(1, 1), &first) << floor;
    EXPECT_EQ(board().GetCandy(2, 1), nullptr) << floor;
    EXPECT_EQ(board().GetCandy(3, 1), nullptr) << floor;
    EXPECT_EQ(Unregistered().size(), copiesBefore + 1) << floor;
    board().ExitGame();
  }
}

TEST_F(GravityTest, NoPassRunsInFreeSwapMode) {
  BoardLayout layout;
  layout.obj = "A\n.\n";
  layout.floor = "N\nK\n";
  Build(layout);
  CandyChange::Instance().isDebug = true;
  Pass();
  EXPECT_EQ(Occupied(), "x\n.\n");
  CandyChange::Instance().isDebug = false;
  Pass();
  EXPECT_EQ(Occupied(), "x\nx\n");
}

TEST_F(GravityTest, ALevelWiderThanTheLastRefillsEveryColumn) {
  for (bool leftThroughExit : {true, false}) {
    BoardLayout narrow;
    narrow.obj = ". . . . . . .\n";
    Build(narrow);
    Pass();
    if (leftThroughExit) board().ExitGame();
    BoardLayout wide;
    wide.level = 2;
    wide.obj = ". . . . . . . . .\n. . . . . . . . .\n";
    Build(wide);
    for (int c = 0; c < 9; ++c) Park(1, c);
    ClearLogs();
    Pass();
    EXPECT_EQ(Occupied(), "x x x x x x x x x\nx x x x x x x x x\n") << leftThroughExit;
    EXPECT_FALSE(Logged("DropManager::creatObjectFill(): row:")) << leftThroughExit;
    board().ExitGame();
  }
}

}  // namespace

namespace {

class GravityLoopTest : public testsupport::TurnLoopFixture {};

TEST_F(GravityLoopTest, ALevelWithAPortalRingSettles) {
  BoardLayout layout;
  layout.obj = ". . .\n. . .\n. S1 .\n";
  layout.floor = "E N E\nK N K\nK N K\n";
  layout.chuansong = "A#1 N A#2\nB#2 N B#1\nN N N\n";
  StartAndWait(layout);
  ASSERT_TRUE(Settle());
  // The portals deliver nothing; the middle column's candies have slid into the cells under the in-cells.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(board().GetCandy(r, c) != nullptr, r < 2 || c == 1) << r << ", " << c << "\n" << PrintBoard();
}

}  // namespace

namespace {

TEST_F(GravityLoopTest, AMatchFallsInAndRefillsAndTheRefillsOwnMatchCascades) {
  BoardLayout layout;
  layout.obj = "C D C D\nA B A A\nD C D C\n";
  // The refill's first key in columns 1 to 3 makes a row of three on the top row once the match has gone.
  layout.refill = {{}, {"B"}, {"B"}, {"B"}};
  StartAndWait(layout);
  Candy* above[3] = {board().GetCandy(2, 1), board().GetCandy(2, 2), board().GetCandy(2, 3)};
  DragFrom(1, 0, {{60, 0}});
  ReleaseAndSettle();
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(board().GetCandy(1, c), above[c - 1]) << c;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NE(board().GetCandy(r, c), nullptr) << r << ", " << c << "\n" << PrintBoard();
  EXPECT_EQ(Print("obj").substr(0, 8).find("B B B"), std::string::npos) << "the refilled row was removed in turn";
  EXPECT_EQ(board().removeIndex, 3) << "the swap's step, its pass and the cascade's pass";
}

}  // namespace
