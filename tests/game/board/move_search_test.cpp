// The move search on hand-built boards (every line and square pattern, pairs of colour bombs and specials,
// covers), the hint and its timing, the dead-board check, and the reshuffle of a dead board with its bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/Sequence.h"
#include "game/board/Candy.h"
#include "game/board/CandyGameManage.h"
#include "game/board/LevelManage.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;
using Strings = std::vector<std::string>;

struct Cell {
  int r, c;
};

std::string At(Cell cell) { return "(" + std::to_string(cell.r) + "," + std::to_string(cell.c) + ")"; }

// A rows x cols board with `pieces` over a filler of three colours along the diagonals, which has no move of its
// own: no two pieces of a colour are adjacent or two apart in a row or a column. Row 0 is the bottom row.
std::string Board(int rows, int cols, const std::map<std::pair<int, int>, std::string>& pieces,
                  const char* fill = nullptr) {
  static const char* kFiller[] = {"B", "C", "D"};
  std::string out;
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = 0; c < cols; ++c) {
      const auto it = pieces.find({r, c});
      out += (c ? " " : "") + (it != pieces.end() ? it->second : std::string(fill ? fill : kFiller[(r + c) % 3]));
    }
    out += "\n";
  }
  return out;
}

class MoveSearchTest : public testsupport::TurnLoopFixture {
 protected:
  // Covers: A1 lets the piece under it match, B1 does not.
  MoveSearchTest() { eng().assets().RegisterText("Data/GameData/GameTop", testsupport::TestGameTopTable()); }

  CandyGameManage& Start(const std::string& obj, const std::string& top = "") {
    BoardLayout layout;
    layout.obj = obj;
    layout.top = top;
    return StartAndWait(layout);
  }
  // Gives the board's pieces the keys of `obj` (rows top first) in place, between two frames.
  void Relabel(const std::string& obj) {
    const std::string rows = Normalise(obj);
    std::vector<std::vector<std::string>> cells;
    std::istringstream lines(rows);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      cells.emplace_back();
      for (std::string w; words >> w;) cells.back().push_back(w);
    }
    const int height = static_cast<int>(cells.size());
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < static_cast<int>(cells[static_cast<size_t>(height - 1 - r)].size()); ++c)
        Piece(r, c).ChangeTo(cells[static_cast<size_t>(height - 1 - r)][static_cast<size_t>(c)]);
  }
  Candy& Piece(int r, int c) {
    Candy* p = board().GetCandy(r, c);
    if (!p) throw std::logic_error("no piece at " + At({r, c}));
    return *p;
  }
  static std::string Text(const std::vector<Candy*>& move) {
    std::string out;
    for (const Candy* p : move) out += (out.empty() ? "" : " ") + At({p->row, p->col});
    return out;
  }
  // Every move of a full search.
  Strings Moves() {
    loop().ChekRemoveCandy();
    Strings out;
    for (const auto& m : loop().canRemoveCandy) out.push_back(Text(m));
    return out;
  }
  // The line and square moves examined from one piece.
  Strings MovesOf(Candy& p) {
    loop().canRemoveCandy.clear();
    loop().CandyCanRemove(&p);
    Strings out;
    for (const auto& m : loop().canRemoveCandy) out.push_back(Text(m));
    return out;
  }
  // The pieces on the board, by cell.
  std::map<std::pair<int, int>, Candy*> Pieces() {
    std::map<std::pair<int, int>, Candy*> out;
    for (int r = 0; r < board().CandyObjArray.rows(); ++r)
      for (int c = 0; c < board().CandyObjArray.cols(); ++c)
        if (Candy* p = board().GetCandy(r, c)) out[{r, c}] = p;
    return out;
  }
  static bool Lit(Candy& p) { return p.tipFX && p.tipFX->activeSelf(); }
  // Frames until some piece lights up (at most `seconds`); the time it did, or -1.
  double RunUntilLit(double seconds) {
    const double end = eng().clock().time() + seconds;
    while (eng().clock().time() < end) {
      Frame();
      for (auto& [cell, p] : Pieces())
        if (Lit(*p)) return eng().clock().time();
    }
    return -1;
  }
};

// --- the patterns ---

struct LineOffsets {
  Cell move1, move2, partner;
};

struct PatternCase {
  const char* name;
  Cell move1, move2;
  std::vector<Cell> partners;
  // Which piece is two cells away: 'm' move2, 'p' the (last) partner, 0 none.
  char far;
  // A square's pieces also make this line move, which the search records first.
  std::vector<LineOffsets> alsoLine;
};

bool Has(const Strings& moves, const std::string& move) {
  return std::find(moves.begin(), moves.end(), move) != moves.end();
}

TEST_F(MoveSearchTest, EachPatternRecordsItsSwapPieceAndPartnersInOrder) {
  // Offsets from the examined piece; up is row + 1.
  const PatternCase cases[] = {
      {"line 1: row, gap right, move2 above", {0, 1}, {1, 1}, {{0, -1}}, 0, {}},
      {"line 2: row, gap right, move2 below", {0, 1}, {-1, 1}, {{0, -1}}, 0, {}},
      {"line 3: row, gap right, move2 beyond", {0, 1}, {0, 2}, {{0, -1}}, 'm', {}},
      {"line 4: row, gap left, move2 above", {0, -1}, {1, -1}, {{0, 1}}, 0, {}},
      {"line 5: row, gap left, move2 below", {0, -1}, {-1, -1}, {{0, 1}}, 0, {}},
      {"line 6: row, gap left, move2 beyond", {0, -1}, {0, -2}, {{0, 1}}, 'm', {}},
      {"line 7: column, gap below, move2 right", {-1, 0}, {-1, 1}, {{1, 0}}, 0, {}},
      {"line 8: column, gap below, move2 left", {-1, 0}, {-1, -1}, {{1, 0}}, 0, {}},
      {"line 9: column, gap below, move2 beyond", {-1, 0}, {-2, 0}, {{1, 0}}, 'm', {}},
      {"line 10: column, gap above, move2 right", {1, 0}, {1, 1}, {{-1, 0}}, 0, {}},
      {"line 11: column, gap above, move2 left", {1, 0}, {1, -1}, {{-1, 0}}, 0, {}},
      {"line 12: column, gap above, move2 beyond", {1, 0}, {2, 0}, {{-1, 0}}, 'm', {}},
      {"line 13: row, gap in the middle, move2 above", {0, 1}, {1, 1}, {{0, 2}}, 'p', {}},
      {"line 14: row, gap in the middle, move2 below", {0, 1}, {-1, 1}, {{0, 2}}, 'p', {}},
      {"line 15: column, gap in the middle, move2 right", {1, 0}, {1, 1}, {{2, 0}}, 'p', {}},
      {"line 16: column, gap in the middle, move2 left", {1, 0}, {1, -1}, {{2, 0}}, 'p', {}},
      {"square 1: lower left, move2 beyond", {-1, 0}, {-2, 0}, {{0, -1}, {-1, -1}}, 'm', {}},
      {"square 2: lower left, move2 right", {-1, 0}, {-1, 1}, {{0, -1}, {-1, -1}}, 0, {{{0, 1}, {-1, 1}, {0, -1}}}},
      {"square 3: upper left, move2 beyond", {1, 0}, {2, 0}, {{0, -1}, {1, -1}}, 'm', {{{1, 0}, {1, -1}, {2, 0}}}},
      {"square 4: upper left, move2 right", {1, 0}, {1, 1}, {{0, -1}, {1, -1}}, 0, {{{0, 1}, {1, 1}, {0, -1}}}},
      {"square 5: lower right, move2 beyond", {-1, 0}, {-2, 0}, {{0, 1}, {-1, 1}}, 'm', {}},
      {"square 6: lower right, move2 left", {-1, 0}, {-1, -1}, {{0, 1}, {-1, 1}}, 0, {{{0, -1}, {-1, -1}, {0, 1}}}},
      {"square 7: upper right, move2 beyond", {1, 0}, {2, 0}, {{0, 1}, {1, 1}}, 'm', {{{1, 0}, {1, 1}, {2, 0}}}},
      {"square 8: upper right, move2 left", {1, 0}, {1, -1}, {{0, 1}, {1, 1}}, 0, {{{0, -1}, {1, -1}, {0, 1}}}},
  };
  const Cell p{3, 3};
  auto abs = [&](Cell o) { return Cell{p.r + o.r, p.c + o.c}; };
  for (const PatternCase& k : cases) {
    SCOPED_TRACE(k.name);
    std::map<std::pair<int, int>, std::string> pieces{{{p.r, p.c}, "A"}};
    const Cell m2 = abs(k.move2);
    pieces[{m2.r, m2.c}] = "A";
    std::string expected = At(abs(k.move1)) + " " + At(m2) + " " + At(p);
    for (Cell o : k.partners) {
      const Cell pt = abs(o);
      pieces[{pt.r, pt.c}] = "A";
      expected += " " + At(pt);
    }
    Strings exactly;
    for (const LineOffsets& l : k.alsoLine)
      exactly.push_back(At(abs(l.move1)) + " " + At(abs(l.move2)) + " " + At(p) + " " + At(abs(l.partner)));
    exactly.push_back(expected);
    Start(Board(7, 7, pieces));
    Candy& examined = Piece(p.r, p.c);
    EXPECT_EQ(MovesOf(examined), exactly);
    EXPECT_TRUE(Has(Moves(), expected));

    if (k.far == 'p') {
      // The far partner is read from the grid as it is: it counts while it still falls.
      const Cell pt = abs(k.partners.back());
      Piece(pt.r, pt.c).moveState = CandyMoveState::Move;
      EXPECT_TRUE(Has(MovesOf(examined), expected)) << "far partner falling";
      Piece(pt.r, pt.c).moveState = CandyMoveState::None;
    } else if (k.far == 'm') {
      // The far move2 is read as it is (a shaken special may still be swapped), but a falling one cannot be
      // swapped.
      Candy& move2 = Piece(m2.r, m2.c);
      move2.state = CandyState::ShakeRemove;
      EXPECT_TRUE(Has(MovesOf(examined), expected)) << "far move2 not at rest";
      move2.state = CandyState::None;
      move2.moveState = CandyMoveState::Move;
      EXPECT_FALSE(Has(MovesOf(examined), expected)) << "far move2 falling";
      move2.moveState = CandyMoveState::None;
    }
    // The near pieces must be at rest, move1 must be swappable.
    const Cell nearCell = k.far == 'p' ? m2 : abs(k.partners.front());
    Candy& near = Piece(nearCell.r, nearCell.c);
    near.state = CandyState::ShakeRemove;
    EXPECT_FALSE(Has(MovesOf(examined), expected)) << "near piece not at rest";
    near.state = CandyState::None;
    Candy& move1 = Piece(abs(k.move1).r, abs(k.move1).c);
    move1.isCanChange = false;
    EXPECT_FALSE(Has(MovesOf(examined), expected)) << "move1 cannot be swapped";
    move1.isCanChange = true;
  }
}

TEST_F(MoveSearchTest, ACoverThatBlocksMatchingKeepsItsPieceFromBeingExaminedAndAnyCoverFromBeingSwapped) {
  // Line 1 from (3,3): move1 (3,4), move2 (4,4), partner (3,2).
  const std::string obj = Board(7, 7, {{{3, 3}, "A"}, {{4, 4}, "A"}, {{3, 2}, "A"}});
  const std::string line = "(3,4) (4,4) (3,3) (3,2)";
  struct Case {
    Cell cover;
    const char* key;
    bool found;
  } cases[] = {
      {{3, 3}, "A1", true},  {{3, 3}, "B1", false},  // the examined piece
      {{3, 2}, "A1", true},  {{3, 2}, "B1", false},  // the partner
      {{3, 4}, "A1", false}, {{4, 4}, "A1", false},  // move1, move2: covered pieces do not move
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(At(k.cover) + " " + k.key);
    Start(obj, Board(7, 7, {{{k.cover.r, k.cover.c}, k.key}}, "."));
    ASSERT_NE(board().GetTop(k.cover.r, k.cover.c), nullptr);
    const Strings moves = Moves();
    EXPECT_EQ(std::find(moves.begin(), moves.end(), line) != moves.end(), k.found);
    if (!k.found) {
      EXPECT_EQ(MovesOf(Piece(3, 3)), Strings{});
    }
  }
}

TEST_F(MoveSearchTest, AColourBombPairsWithACandyABombOrASpecialButNotWithOtherPieces) {
  // A bomb at (2,2) among movable trapped pieces (type 40), its right neighbour varied.
  struct Case {
    const char* right;
    Strings moves;
  } cases[] = {
      {"A", {"(2,3) (2,2)"}},
      {"A#1#1", {"(2,3) (2,2)", "(2,3) (2,2)", "(2,2) (2,3)"}},  // bomb pass, then the special pass from both
      {"G", {"(2,3) (2,2)", "(2,2) (2,3)", "(2,3) (2,2)", "(2,2) (2,3)"}},
      {"J", {}},
      {"S1", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.right);
    Start(Board(5, 5, {{{2, 2}, "G"}, {{2, 3}, k.right}}, "J"));
    EXPECT_EQ(Moves(), k.moves);
  }
}

TEST_F(MoveSearchTest, TwoAdjacentSpecialsAreRecordedFromEachSide) {
  Start(Board(5, 5, {{{1, 2}, "A#1#1"}, {{2, 2}, "B#1#2"}}, "J"));
  EXPECT_EQ(Moves(), (Strings{"(2,2) (1,2)", "(1,2) (2,2)"}));
}

TEST_F(MoveSearchTest, AReadyMatchIsALineOfThreeThroughThePieceOrASquare) {
  CandyGameManage& l = Start(Board(4, 4, {}));
  // Matches made by hand, read before the turn loop's next frame would remove them.
  Relabel(
      "A A A C\n"
      "C B C B\n"
      "D B D D\n"
      "A B D D\n");
  struct Case {
    Cell cell;
    bool match;
  } cases[] = {
      {{3, 1}, true},   // middle of the top row
      {{3, 0}, false},  // end of that row: a neighbour on one side only
      {{1, 1}, true},   // middle of column 1
      {{2, 1}, false},  // top of that column
      {{0, 3}, true},   // in the square
      {{2, 3}, false},  // above the square
      {{0, 0}, false},
  };
  for (const Case& k : cases) EXPECT_EQ(l.IsMatch3(&Piece(k.cell.r, k.cell.c)), k.match) << At(k.cell);
  Piece(3, 0).moveState = CandyMoveState::Move;  // a neighbour not at rest does not count
  EXPECT_FALSE(l.IsMatch3(&Piece(3, 1)));
}

// --- the hint ---

TEST_F(MoveSearchTest, TheHintLightsTheFirstMoveAndNudgesItsSwappedPiece) {
  struct Case {
    const char* name;
    std::map<std::pair<int, int>, std::string> pieces;
    const char* fill;
    std::vector<Cell> lit, dark;
    Cell nudged;
    int layer;
    engine::Vec3 towards;
  } cases[] = {
      {"specials in a column: the lower one",
       {{{1, 2}, "A#1#1"}, {{2, 2}, "B#1#2"}},
       "J",
       {{1, 2}, {2, 2}},
       {},
       {1, 2},
       15,
       {0, 1, 0}},
      {"specials in a row: the left one",
       {{{2, 1}, "A#1#1"}, {{2, 2}, "B#1#2"}},
       "J",
       {{2, 1}, {2, 2}},
       {},
       {2, 1},
       15,
       {1, 0, 0}},
      // Line 1 from (3,3): move2 (4,4) goes down into move1's cell (3,4).
      {"a line: move2, the piece and its partner",
       {{{3, 3}, "A"}, {{4, 4}, "A"}, {{3, 2}, "A"}},
       nullptr,
       {{4, 4}, {3, 3}, {3, 2}},
       {{3, 4}},
       {4, 4},
       10,
       {0, -1, 0}},
      // A bomb at the top beats a line at the bottom.
      {"a bomb pair first",
       {{{0, 1}, "A"}, {{1, 2}, "A"}, {{0, 3}, "A"}, {{6, 6}, "G"}},
       nullptr,
       {{6, 6}, {6, 5}},
       {{0, 1}, {1, 2}, {0, 3}},
       {6, 6},
       15,
       {-1, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Start(Board(7, 7, k.pieces, k.fill));
    ASSERT_GT(RunUntilLit(6), 0);
    for (Cell c : k.lit) EXPECT_TRUE(Lit(Piece(c.r, c.c))) << At(c);
    for (Cell c : k.dark) EXPECT_FALSE(Lit(Piece(c.r, c.c))) << At(c);
    for (auto& [cell, p] : Pieces()) {
      const bool nudged = cell == std::pair{k.nudged.r, k.nudged.c};
      EXPECT_EQ(p->candySprite->sortingOrder, nudged ? k.layer : 6) << At({cell.first, cell.second});
    }
    Frame();
    Frame();
    const engine::Vec3 d = Piece(k.nudged.r, k.nudged.c).candySprite->transform().localPosition();
    EXPECT_GT(d.x * k.towards.x + d.y * k.towards.y, 0.01f) << d.x << ", " << d.y;
  }
}

TEST_F(MoveSearchTest, TheHintComesFiveSecondsAfterTheStartOrTheLastResetAtTheFirstCheckAtRest) {
  const std::string obj = Board(7, 7, {{{3, 3}, "A"}, {{4, 4}, "A"}, {{3, 2}, "A"}});
  CandyGameManage& l = Start(obj);
  const double start = l.tipTime;
  const double lit = RunUntilLit(6);
  EXPECT_GE(lit, start + 5);
  EXPECT_LT(lit, start + 5 + 2.5 / 60);  // at-rest checks run every second frame

  // A valid swap or a removal restarts the wait through the hook.
  RunUntil(eng().clock().time() + 1);
  l.ResetTipTime();
  const double reset = eng().clock().time();
  const double again = RunUntilLit(6);
  EXPECT_GE(again, reset + 5);
  EXPECT_LT(again, reset + 5 + 2.5 / 60);
}

TEST_F(MoveSearchTest, AValidSwapRestartsTheHintWait) {
  // Swapping (3,4) and (3,5) completes row 3; the line of E at the bottom stays a move afterwards.
  CandyGameManage& l =
      Start(Board(7, 7, {{{3, 2}, "A"}, {{3, 3}, "A"}, {{3, 5}, "A"}, {{0, 0}, "E"}, {{0, 1}, "E"}, {{1, 2}, "E"}}));
  RunUntil(eng().clock().time() + 3);
  DragFrom(3, 4, {{60, 0}});
  Release();
  ASSERT_EQ(LevelManage::Instance().iMove, 19);
  const double swapped = l.tipTime;
  EXPECT_GT(swapped, 3);
  // The line's removal restarts the wait once more.
  double reset = swapped, lit = -1;
  while (lit < 0 && eng().clock().time() < swapped + 8) {
    Frame();
    for (auto& [cell, p] : Pieces())
      if (Lit(*p)) lit = eng().clock().time();
    if (lit < 0) reset = l.tipTime;
  }
  EXPECT_GT(reset, swapped);
  EXPECT_GE(lit, reset + 5);
  EXPECT_LT(lit, reset + 5 + 2.5 / 60);
}

TEST_F(MoveSearchTest, NoHintDuringATutorialOrAfterAWin) {
  const std::string obj = Board(7, 7, {{{3, 3}, "A"}, {{4, 4}, "A"}, {{3, 2}, "A"}});
  for (const char* when : {"tutorial", "win"}) {
    SCOPED_TRACE(when);
    Start(obj);
    if (std::string(when) == "tutorial")
      GameGuideManage::Instance().isGuide = true;
    else
      GameScene::Instance()->isWin = true;
    EXPECT_LT(RunUntilLit(8), 0);
    GameGuideManage::Instance().isGuide = false;
  }
}

TEST_F(MoveSearchTest, TheDeadBoardCheckRunsAtMostOnceASecond) {
  CandyGameManage& l = Start(Board(7, 7, {{{3, 3}, "A"}, {{4, 4}, "A"}, {{3, 2}, "A"}}));
  std::vector<double> runs{l.stalemateTime};
  while (eng().clock().time() < 5) {
    Frame();
    if (l.stalemateTime != runs.back()) runs.push_back(l.stalemateTime);
  }
  ASSERT_GE(runs.size(), 4u);
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_GE(runs[i] - runs[i - 1], 1.0);
    EXPECT_LT(runs[i] - runs[i - 1], 1.0 + 2.5 / 60);
  }
}

// --- the dead board and the reshuffle ---

// Two pieces of each of four colours walled in by blockers: no arrangement of them has a move.
const std::map<std::pair<int, int>, std::string> kEightPieces{
    {{2, 1}, "A"}, {{2, 2}, "B"}, {{2, 3}, "C"}, {{2, 4}, "D"},
    {{1, 1}, "C"}, {{1, 2}, "D"}, {{1, 3}, "A"}, {{1, 4}, "B"},
};

TEST_F(MoveSearchTest, EightMovableColourPiecesWithoutAMoveAreADeadBoardSevenAreNot) {
  for (int pieces : {8, 7}) {
    SCOPED_TRACE(pieces);
    auto layout = kEightPieces;
    if (pieces == 7) layout[{1, 4}] = "S1";
    CandyGameManage& l = Start(Board(4, 6, layout, "S1"));
    ClearLogs();
    EXPECT_EQ(l.ChekRemoveCandy(), pieces == 7);
    EXPECT_TRUE(l.canRemoveCandy.empty());
    EXPECT_EQ(Logged("死局了"), pieces == 8);
    const int before = SoundCount("candy_shuffling");
    RunUntil(eng().clock().time() + 1.1);
    EXPECT_EQ(SoundCount("candy_shuffling") - before, pieces == 8 ? 1 : 0);
    EXPECT_EQ(l.isGameStalemate, pieces == 8);
    if (pieces == 7) {
      EXPECT_LT(RunUntilLit(6), 0) << "no hint either";
    }
  }
}

TEST_F(MoveSearchTest, AReshuffleDealsOnlyMovableColourPiecesAndEndsWithAMoveAndNoReadyMatch) {
  // A 3x4 field of three colours with no move (a special among them), walled in; a colour bomb and a covered
  // candy in corners where they have no move either.
  std::map<std::pair<int, int>, std::string> layout;
  const char* colours[] = {"A", "B", "C"};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) layout[{r, c}] = colours[(r + c) % 3];
  layout[{2, 2}] = "B#1#1";
  layout[{0, 0}] = "G";
  layout[{4, 5}] = "A";
  CandyGameManage& l = Start(Board(5, 6, layout, "S1"), Board(5, 6, {{{4, 5}, "A1"}}, "."));
  ASSERT_FALSE(l.ChekRemoveCandy());
  std::map<std::pair<int, int>, Candy*> before = Pieces();
  std::multiset<std::string> dealt;
  for (const auto& [cell, p] : before)
    if (layout.count(cell) && cell != std::pair{0, 0} && cell != std::pair{4, 5})
      dealt.insert(p->key + SkillTypeName(p->nowSkillType));
  ASSERT_EQ(dealt.size(), 12u);

  // The first check at rest a second after the start finds the dead board; the hint, due as well, is not
  // shown on the pieces about to glide.
  l.tipTime -= 10;
  double glide = -1;
  std::vector<Candy*> moved;
  while (glide < 0 && eng().clock().time() < 5) {
    Frame();
    for (auto& [cell, p] : Pieces()) ASSERT_FALSE(Lit(*p)) << At({cell.first, cell.second});
    for (auto& [cell, p] : Pieces())
      if (p->candySprite->sortingOrder == 20) moved.push_back(p);
    if (!moved.empty()) glide = eng().clock().time();
  }
  ASSERT_GT(glide, 0) << "no glide";
  EXPECT_EQ(SoundCount("candy_shuffling"), 1);
  EXPECT_TRUE(l.isGameStalemate);
  EXPECT_EQ(l.stalemateCapHits, 0);
  EXPECT_TRUE(Logged("  ======= 找到新位置了 ======== "));

  std::map<std::pair<int, int>, Candy*> after = Pieces();
  std::multiset<std::string> keys;
  for (const auto& [cell, p] : after) {
    const bool fixed = !layout.count(cell) || cell == std::pair{0, 0} || cell == std::pair{4, 5};
    if (fixed) {
      EXPECT_EQ(p, before[cell]) << "moved: " << p->key;
      continue;
    }
    keys.insert(p->key + SkillTypeName(p->nowSkillType));
    EXPECT_FALSE(l.IsMatch3(p)) << At({cell.first, cell.second});
    EXPECT_EQ(p->candySkillSprite->sortingOrder, 21);
    EXPECT_EQ(p->candySprite->maskInteraction, engine::MaskInteraction::None);
  }
  EXPECT_EQ(keys, dealt);
  EXPECT_EQ(moved.size(), 12u);
  EXPECT_TRUE(l.ChekRemoveCandy());

  // No second reshuffle while one runs, not even one started by hand.
  log().clear();
  (void)engine::StartSequence(l, l.GameStalemate());
  RunUntil(glide + 1.05);
  for (const auto& [cell, p] : after) {
    if (std::find(moved.begin(), moved.end(), p) == moved.end()) continue;
    EXPECT_EQ(p->candySprite->sortingOrder, 6);
    EXPECT_EQ(p->candySkillSprite->sortingOrder, 7);
    EXPECT_EQ(p->candySprite->maskInteraction, engine::MaskInteraction::VisibleInsideMask);
    const engine::Vec3 at = GameManage::GetPositionByRowCol(cell.first, cell.second);
    EXPECT_NEAR(p->transform().localPosition().x, at.x, 1e-4);
    EXPECT_NEAR(p->transform().localPosition().y, at.y, 1e-4);
  }
  // The turn loop stands still until 2 s after the glide started.
  RunUntil(glide + 2 - 1.5 / 60);
  EXPECT_TRUE(l.isGameStalemate);
  EXPECT_EQ(Count("DropManage::FallingObject"), 0);
  RunUntil(glide + 2 + 3.5 / 60);
  EXPECT_FALSE(l.isGameStalemate);
  EXPECT_GT(Count("DropManage::FallingObject"), 0);
  EXPECT_EQ(SoundCount("candy_shuffling"), 1);
}

TEST_F(MoveSearchTest, AReshuffleOfAFullBoardOfFourColoursEndsWithoutAReadyMatch) {
  // 81 pieces along the diagonals: nearly every uniform deal of them holds a ready match.
  std::map<std::pair<int, int>, std::string> layout;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) layout[{r, c}] = std::string(1, "ABCD"[(r + c) % 4]);
  CandyGameManage& l = Start(Board(9, 9, layout));
  ASSERT_FALSE(l.ChekRemoveCandy());
  RunUntil(eng().clock().time() + 1.1);
  ASSERT_TRUE(l.isGameStalemate);
  int frames = 0;
  while (l.stalemate && frames++ < 600) Frame();
  EXPECT_FALSE(l.stalemate);
  EXPECT_EQ(l.stalemateCapHits, 0);
  for (const auto& [cell, p] : Pieces()) EXPECT_FALSE(l.IsMatch3(p)) << At({cell.first, cell.second});
  EXPECT_TRUE(l.ChekRemoveCandy());
  EXPECT_FALSE(l.canRemoveCandy.empty());
}

TEST_F(MoveSearchTest, AtTheDealCapAReshuffleKeepsTheFirstDealWithAMoveEvenWithAReadyMatch) {
  // Eight pieces of one colour, made so by hand between two frames: every deal has a move and a ready match,
  // so none is accepted.
  std::map<std::pair<int, int>, std::string> layout;
  for (int c = 1; c <= 4; ++c) layout[{1, c}] = layout[{2, c}] = c % 2 ? "B" : "C";
  CandyGameManage& l = Start(Board(4, 6, layout, "S1"));
  for (const auto& [cell, key] : layout) Piece(cell.first, cell.second).ChangeTo("A");
  ClearLogs();
  (void)engine::StartSequence(l, l.GameStalemate());
  const std::map<std::pair<int, int>, Candy*> firstDeal = Pieces();
  int frames = 0;
  while (l.stalemate && frames++ < 600) Frame();
  EXPECT_FALSE(l.stalemate);
  EXPECT_EQ(CountLogged("  ======= 新地方能进行三消 ======== "), CandyGameManage::kMaxStalemateDeals * 8);
  EXPECT_EQ(l.stalemateCapHits, 1);
  EXPECT_EQ(l.stalemateCapNoMove, 0);
  EXPECT_FALSE(l.StalemateBlocked());
  EXPECT_EQ(Pieces(), firstDeal);
  for (const auto& [cell, p] : firstDeal) EXPECT_EQ(p->row * 10 + p->col, cell.first * 10 + cell.second);
  // Once the turn loop runs again, the ready match clears as a cascade.
  RunUntil(eng().clock().time() + 2.2);
  EXPECT_FALSE(l.isGameStalemate);
  int atRest = 0;
  for (const auto& [cell, p] : Pieces()) atRest += p->key == "A" && p->GetIsNone() ? 1 : 0;
  EXPECT_LT(atRest, 8);
}

TEST_F(MoveSearchTest, AtTheDealCapWithoutAMoveTheLastDealStaysUntilAPieceIsRemoved) {
  // Two pieces each of five colours: never three of one colour, so no deal has a move.
  const std::map<std::pair<int, int>, std::string> layout{
      {{1, 1}, "A"}, {{1, 2}, "B"}, {{1, 3}, "C"}, {{1, 4}, "D"}, {{1, 5}, "E"},
      {{2, 1}, "C"}, {{2, 2}, "D"}, {{2, 3}, "E"}, {{2, 4}, "A"}, {{2, 5}, "B"},
  };
  CandyGameManage& l = Start(Board(4, 7, layout, "S1"));
  RunUntil(eng().clock().time() + 1.1);
  ASSERT_TRUE(l.isGameStalemate);
  int frames = 0;
  while (l.stalemate && frames++ < 600) Frame();
  EXPECT_EQ(l.stalemateCapHits, 1);
  EXPECT_EQ(l.stalemateCapNoMove, 1);
  EXPECT_TRUE(l.StalemateBlocked());
  EXPECT_TRUE(Logged("without a move"));
  // Still dead, but no reshuffle follows.
  RunUntil(eng().clock().time() + 5);
  EXPECT_FALSE(l.isGameStalemate);
  EXPECT_EQ(SoundCount("candy_shuffling"), 1);
  EXPECT_FALSE(l.ChekRemoveCandy());

  // A piece leaves the board (a booster, say): nine are still dead, and the next check reshuffles them.
  Piece(1, 1).RemoveFromList();
  ASSERT_EQ(board().GetCandy(1, 1), nullptr);
  RunUntil(eng().clock().time() + 1.1);
  EXPECT_EQ(SoundCount("candy_shuffling"), 2);
  EXPECT_TRUE(l.isGameStalemate);
}

}  // namespace
