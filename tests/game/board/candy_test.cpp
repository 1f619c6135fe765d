// The piece model: the state rule, the capability tests, neighbour queries and same-colour runs.

#include "game/board/Candy.h"

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Layers.h"
#include "game/framework/pool/GameObjectManager.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// The tests build boards of a few cells, then change one thing by hand, such as a piece's state,
// its movement, the cover over it or the floor under it, and ask the same piece again. The two
// covers differ in whether the piece below may still match, which separates blocked matching from
// blocked moving. CandyTest's helpers fetch a piece, lay a cover and turn a list of pieces into
// cells. The pop test alone works with PoppingPiece objects that stand in no cell of the board.
class BlockingCover : public Top {
 public:
  bool isDownMatch() override { return false; }
};
class OpenCover : public Top {
 public:
  bool isDownMatch() override { return true; }
};

// A pooled piece with a picture that counts its trips off the board.
class PoppingPiece : public Candy {
 public:
  int removed = 0;
  // The base method is not called: these pieces are in no grid cell, and the test needs just the
  // number of calls.
  void RemoveFromList() override { ++removed; }
};

class CandyTest : public testsupport::ScriptedBoardFixture {
 protected:
  // An empty cell throws, so a wrong layout fails the test at once instead of dereferencing null.
  Candy& At(int r, int c) {
    Candy* p = board().GetCandy(r, c);
    if (!p) throw std::logic_error("no piece");
    return *p;
  }
  // A second call for the same cell replaces its cover; the run test uses this to change a
  // blocking cover into an open one.
  template <class T>
  void Cover(int r, int c) {
    board().SetTop(r, c, &eng().CreateObject("cover").AddComponent<T>());
  }
  // Keeps the order of the list, so comparing two results checks the reading order as well as the
  // cells.
  static std::vector<std::pair<int, int>> Cells(const std::vector<Candy*>& list) {
    std::vector<std::pair<int, int>> out;
    for (Candy* p : list) out.emplace_back(p->row, p->col);
    return out;
  }
};

TEST_F(CandyTest, TheStateRule) {
  BoardLayout layout;
  layout.obj = "A\n";
  Build(layout);
  Candy& piece = At(0, 0);
  using S = CandyState;
  struct Case {
    S from, ask;
    bool execute;
    S expected;
    bool lockShake;
  };
  // Asking for WaitRemove does not end a shake unless it is forced, and RemoveEnd is final even
  // then. SkilRemove replaces ShakeRemove but gives way neither to it nor to None. Asking for
  // ShakeRemove sets isLockShake in these cases even when the state itself is refused, as from
  // SkilRemove and RemoveEnd.
  const std::vector<Case> cases = {
      {S::None, S::WaitRemove, false, S::WaitRemove, false},
      {S::ShakeRemove, S::WaitRemove, false, S::ShakeRemove, false},
      {S::ShakeRemove, S::WaitRemove, true, S::WaitRemove, false},
      {S::Remove, S::WaitRemove, false, S::WaitRemove, false},
      {S::RemoveEnd, S::WaitRemove, false, S::RemoveEnd, false},
      {S::RemoveEnd, S::None, true, S::RemoveEnd, false},
      {S::SkilRemove, S::ShakeRemove, false, S::SkilRemove, true},
      {S::SkilRemove, S::None, false, S::SkilRemove, false},
      {S::ShakeRemove, S::SkilRemove, false, S::SkilRemove, false},
      {S::WaitRemove, S::ShakeRemove, false, S::ShakeRemove, true},
      {S::RemoveEnd, S::ShakeRemove, false, S::RemoveEnd, true},
  };
  for (const Case& c : cases) {
    // The fields are written directly because SetState would refuse to leave RemoveEnd, and a lock
    // set by one case would show up in the next.
    piece.state = c.from;
    piece.isLockShake = false;
    piece.SetState(c.ask, c.execute);
    EXPECT_EQ(piece.state, c.expected) << CandyStateName(c.from) << " asked " << CandyStateName(c.ask)
                                       << (c.execute ? " forced" : "");
    EXPECT_EQ(piece.isLockShake, c.lockShake) << CandyStateName(c.from) << " asked " << CandyStateName(c.ask);
  }
}

TEST_F(CandyTest, APieceUnderACoverCannotMoveOrDrop) {
  BoardLayout layout;
  layout.obj = "A B\n";
  Build(layout);
  EXPECT_TRUE(At(0, 0).IsCanMove());
  Cover<OpenCover>(0, 0);
  // The piece itself is still idle. The cover stops it from moving and dropping although this one
  // allows matches.
  EXPECT_TRUE(At(0, 0).GetIsNone());
  EXPECT_FALSE(At(0, 0).IsCanDrop());
  EXPECT_FALSE(At(0, 0).IsCanMove());
  Candy& other = At(0, 1);
  // A piece being removed cannot move, but removeByC lifts that bar without a change of state.
  other.state = CandyState::Remove;
  EXPECT_FALSE(other.IsCanMove());
  other.removeByC = true;
  EXPECT_TRUE(other.IsCanMove());
}

TEST_F(CandyTest, TheRowReadsLeftToRightWithTheBonusInTheMiddle) {
  BoardLayout layout;
  layout.obj = "A A A B\n";
  Build(layout);
  Candy &left = At(0, 0), &middle = At(0, 1), &right = At(0, 2);
  EXPECT_EQ(middle.GetRow(&middle, true), (std::vector<Candy*>{&left, &middle, &right}));
  EXPECT_EQ(left.GetRow(&left, true), (std::vector<Candy*>{&left, &middle, &right}));
  // The first argument is what goes between the left and the right run; null leaves the gap out
  // and returns the two neighbours.
  EXPECT_EQ(middle.GetRow(nullptr, true), (std::vector<Candy*>{&left, &right}));
  // The lone "B" has no run: with true the result is empty, with false it is the piece itself.
  EXPECT_TRUE(At(0, 3).GetRow(&At(0, 3), true).empty());
  EXPECT_EQ(At(0, 3).GetRow(&At(0, 3), false).size(), 1u);
}

TEST_F(CandyTest, TheColumnReadsTopToBottom) {
  BoardLayout layout;
  layout.obj = "A\nA\nA\n";
  Build(layout);
  EXPECT_EQ(Cells(At(1, 0).GetCol(&At(1, 0), true)), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {0, 0}}));
}

TEST_F(CandyTest, RunsStopAtAMovingPieceABlockingCoverAndACellWithoutFloor) {
  BoardLayout layout;
  layout.obj = "A A A A A\n";
  Build(layout);
  Candy& end = At(0, 4);
  EXPECT_EQ(end.GetLeft().size(), 4u);
  // The run from column 4 is cut at column 2 and keeps column 3. Each later step changes one more
  // cell: a blocking cover on column 1 leaves columns 3 and 2, and removing the floor of column 2
  // leaves column 3.
  At(0, 2).moveState = CandyMoveState::Move;
  EXPECT_EQ(Cells(end.GetLeft()), (std::vector<std::pair<int, int>>{{0, 3}}));
  At(0, 2).moveState = CandyMoveState::None;
  Cover<BlockingCover>(0, 1);
  EXPECT_EQ(end.GetLeft().size(), 2u);
  Cover<OpenCover>(0, 1);
  EXPECT_EQ(end.GetLeft().size(), 4u);
  board().SetFloor(0, 2, nullptr);
  EXPECT_EQ(end.GetLeft().size(), 1u);
  Cover<BlockingCover>(0, 4);
  EXPECT_TRUE(end.GetLeft().empty()) << "a piece that cannot match has no run";
}

TEST_F(CandyTest, NeighboursFilterByTypeAndIdleness) {
  BoardLayout layout;
  layout.obj = "B A B\nA A C\n";
  Build(layout);
  // The first flag asks for the same type, the second for an idle piece. The "C" on the right is
  // therefore found with (false, true) but not with (true, false), and the left "A" drops out of
  // the idle search once it waits for removal.
  Candy& centre = At(0, 1);
  EXPECT_EQ(centre.GetUpCandy(true, false), &At(1, 1));
  EXPECT_EQ(centre.GetRightCandy(true, false), nullptr);
  EXPECT_EQ(centre.GetRightCandy(false, true), &At(0, 2));
  EXPECT_EQ(centre.GetLeftUpCandy(false, true), &At(1, 0));
  EXPECT_EQ(centre.GetLeftDwonCandy(false, true), nullptr);
  At(0, 0).state = CandyState::WaitRemove;
  EXPECT_EQ(centre.GetLeftCandy(true, false), &At(0, 0));
  EXPECT_EQ(centre.GetLeftCandy(true, true), nullptr);
}

TEST_F(CandyTest, SquaresAroundAPieceClipAtTheEdge) {
  BoardLayout layout;
  layout.obj = "A B C\nB C A\nC A B\n";
  Build(layout);
  EXPECT_EQ(At(0, 0).GetRound(false, 1).size(), 4u);
  EXPECT_EQ(Cells(At(0, 0).GetRound2(3, false, 1)), Cells(At(0, 0).GetRound(false, 1)));
  // The centre is "C", and of the nine cells (0, 0), (1, 1) and (2, 2) share its colour.
  EXPECT_EQ(At(1, 1).GetRound(true, 1).size(), 3u);
  // With a last argument of 0 the square is the piece's own cell, and the direction adds one
  // strip: 1 adds the cell on the left, 4 the one above. Direction 3 at the corner added nothing
  // that lies on the board, and 5 gives an empty list.
  EXPECT_EQ(Cells(At(1, 1).GetRound2(1, false, 0)), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
  EXPECT_EQ(Cells(At(1, 1).GetRound2(4, false, 0)), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
  EXPECT_TRUE(At(1, 1).GetRound2(5, false, 1).empty());
}

TEST_F(CandyTest, MovingBetweenCellsClearsTheOldCellOnlyWhenAsked) {
  BoardLayout layout;
  layout.obj = "A .\n";
  layout.floor = "N K\n";
  Build(layout);
  Candy& piece = At(0, 0);
  // ChangeRowAndCol enters the piece in the new cell and leaves the old entry, so it now stands in
  // two cells. SetRowAndCol clears the cell it leaves.
  piece.ChangeRowAndCol(0, 1);
  EXPECT_EQ(board().GetCandy(0, 0), &piece);
  EXPECT_EQ(board().GetCandy(0, 1), &piece);
  piece.SetRowAndCol(0, 0);
  EXPECT_EQ(board().GetCandy(0, 1), nullptr);
  EXPECT_EQ(board().GetCandy(0, 0), &piece);
}

TEST_F(CandyTest, TheTableGivesTypeAndFlagsAndResetRestoresTheDefaults) {
  BoardLayout layout;
  layout.obj = "A S1 CM#2\n";
  Build(layout);
  EXPECT_EQ(At(0, 0).candyType, 0);
  EXPECT_TRUE(At(0, 0).isCanDrop);
  Candy& blocker = At(0, 1);
  EXPECT_EQ(blocker.candyType, 7);
  EXPECT_FALSE(blocker.isCanDrop);
  EXPECT_FALSE(blocker.IsCanChange());
  EXPECT_EQ(At(0, 2).iFuction, 3);
  EXPECT_EQ(At(0, 2).iIndex, 2);
  EXPECT_EQ(static_cast<CandyObj&>(At(0, 2)).objKey, GameObjKey::CM);
  // These values are dirtied first, so that ChangeTo has something to reset: the lock goes,
  // removeByCandyType returns to -1, and type and drop flag come from the table entry of "B".
  blocker.isLock = true;
  blocker.removeByCandyType = 3;
  blocker.ChangeTo("B");
  EXPECT_FALSE(blocker.isLock);
  EXPECT_EQ(blocker.removeByCandyType, -1);
  EXPECT_TRUE(blocker.isCanDrop);
  EXPECT_EQ(blocker.candyType, 1);
  EXPECT_THROW(blocker.ChangeTo("QQ"), std::runtime_error);
}

TEST_F(CandyTest, ThePieceTemplateWiresItsViewAndItsPoolHooksHideAParkedPiece) {
  BoardLayout layout;
  layout.obj = "A\n";
  Build(layout);
  Candy& piece = At(0, 0);
  ASSERT_TRUE(piece.candySprite);
  EXPECT_EQ(piece.candySprite->gameObject().name(), "Render");
  ASSERT_TRUE(piece.candySkillSprite);
  // As a child of the piece's picture, the special's picture follows its moves and scaling; its
  // higher sorting order draws it in front.
  EXPECT_EQ(piece.candySkillSprite->transform().parent(), &piece.candySprite->transform());
  EXPECT_TRUE(piece.candyShadowSprite);
  EXPECT_TRUE(piece.fxParent);
  ASSERT_TRUE(piece.tipFX);
  EXPECT_FALSE(piece.tipFX->activeSelf());
  EXPECT_NE(piece.GetComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_EQ(piece.candySprite->sortingOrder, 6);
  EXPECT_EQ(piece.candySkillSprite->sortingOrder, 7);
  EXPECT_EQ(piece.transform().parent(), &board().CandyObjParent->transform());
  GameObjectManager::DestroyPoolObject(*piece.GetComponent<PoolObject>());
  EXPECT_FALSE(piece.candySprite->enabled());
  EXPECT_FALSE(piece.candySkillSprite->enabled());
}

TEST_F(CandyTest, TheRemovalPopEndsOffTheBoardUnlessThePieceWasParkedMeanwhile) {
  auto make = [&]() -> PoppingPiece& {
    engine::GameObject& obj = eng().CreateObject("PoppingPiece");
    engine::GameObject& render = eng().CreateObject("Render", &obj.transform());
    obj.AddComponent<PoolObject>();
    auto& piece = obj.AddComponent<PoppingPiece>();
    piece.candySprite = &render.AddComponent<engine::SpriteRenderer>();
    return piece;
  };
  PoppingPiece& kept = make();
  PoppingPiece& parked = make();
  kept.RemoveObj(true);
  parked.RemoveObj(true);
  EXPECT_EQ(kept.removed, 0) << "the pop plays first";
  // The pop is already running when the piece is parked. Its end has to notice that, or a piece
  // reused in the meantime would be taken off the board.
  GameObjectManager::DestroyPoolObject(*parked.GetComponent<PoolObject>());
  RunUntil(eng().clock().time() + 0.1);
  EXPECT_EQ(kept.removed, 1);
  EXPECT_EQ(parked.removed, 0) << "a piece back in the pool is not taken off the board again";
}

}  // namespace
