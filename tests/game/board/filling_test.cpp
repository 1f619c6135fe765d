// The start fill, the spawn choice and the neighbour hit.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <set>

#include "engine/Audio.h"
#include "game/board/Candy.h"
#include "game/board/CandyManage.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Hands out the preset refill list and reports two fish-box targets missing; key "CM" has function 3.
class HookBoard : public GameManage {
 public:
  // The number of missing fish-box targets reported to the spawn choice. A test sets it to 0 to
  // get ordinary keys on a level of type 7.
  int target7 = 2;
  // Takes the next preset key of the column from LevelManage. When the list has run out, the spawn
  // choice goes on to the weighted draw.
  std::string GetYuliuKey(int col) override { return LevelManage::Instance().HandOutYuliu(col); }
  int GetTarget7() override { return target7; }
  // Function 3 marks a cake for the side hit. Every other key answers 0, so A and B count as
  // ordinary pieces.
  std::string GetObjFunctionByKey(const std::string& key) override { return key == "CM" ? "3" : "0"; }
};

// A piece that records the side hits it takes.
class RecordingPiece : public Candy {
 public:
  int hits = 0;
  // Holds the flag of the latest hit, so a test must read it before the next call that can reach
  // the piece.
  bool lastBySkill = false;
  void RemoveByGround(bool removeBySkill, SkillType, int) override {
    ++hits;
    lastBySkill = removeBySkill;
  }
};

// A pooled piece whose side hit sends another piece back to the pool.
class ParkingPiece : public RecordingPiece {
 public:
  // A handle, not a plain pointer, so the hit can check that the other piece's pool object is
  // still there before it parks it.
  engine::Handle<PoolObject> parks;
  void RemoveByGround(bool removeBySkill, SkillType skill, int byCandyType) override {
    // The hit is counted before the other piece is parked, so hits proves that this piece was
    // reached even when parks is empty.
    RecordingPiece::RemoveByGround(removeBySkill, skill, byCandyType);
    if (PoolObject* other = parks.get()) GameObjectManager::DestroyPoolObject(*other);
  }
};

// Adds scripted random numbers and hand-placed recording pieces to the scripted board. Both Inject
// and Place work on live singletons or the live board, so Place needs a board that Build has
// already set up.
class FillingTest : public testsupport::ScriptedBoardFixture {
 protected:
  // The spawn choice draws these numbers, in order.
  void Inject(std::deque<int> numbers) {
    // The queue sits behind a shared pointer so that the function and its copies take numbers from
    // the same list. A later Inject replaces the whole generator, and numbers left from an earlier
    // one don't carry over.
    auto queue = std::make_shared<std::deque<int>>(std::move(numbers));
    CandyManage::Instance().randomRange = [queue](int min, int max) {
      // Running dry throws, so a choice that draws more often than the test expects fails instead
      // of going on with an invented number.
      if (queue->empty()) throw std::logic_error("no injected number left");
      const int n = queue->front();
      queue->pop_front();
      // The range is half open: min may be drawn, max may not. An injected number outside the
      // range of the current draw fails the test, which also checks the total weight the caller
      // passes.
      EXPECT_GE(n, min);
      EXPECT_LT(n, max);
      return n;
    };
  }
  RecordingPiece& Place(int r, int c, const std::string& key) {
    auto& piece = eng().CreateObject("piece").AddComponent<RecordingPiece>();
    // The piece carries its own row and column besides its slot on the board, and the two must
    // agree. It gets no further setup, so a test sets other state, such as a lock, itself.
    piece.row = r;
    piece.col = c;
    piece.key = key;
    board().SetCandy(r, c, &piece);
    return piece;
  }
};

// The weights add up to running ends of 10, 40 and 100, and the first end above the number wins.
// So 9 is the last number for A, 10 the first for B, and 40 the first for C.
TEST_F(FillingTest, TheWeightedDrawSplitsTheNumbersByWeight) {
  BoardLayout layout;
  layout.obj = "A\n";
  layout.spawn = {{"A", 10}, {"B", 30}, {"C", 60}};
  Build(layout);
  const std::vector<std::pair<int, std::string>> cases = {{0, "A"},  {9, "A"},  {10, "B"},
                                                          {39, "B"}, {40, "C"}, {99, "C"}};
  for (const auto& [n, key] : cases) {
    Inject({n});
    // The cell (-1, -1) means a draw without a place on the board, so no neighbours are looked at
    // and no key is left out for a line.
    EXPECT_EQ(CandyManage::Instance().GetRandomCandy(nullptr, -1, -1), key) << n;
    EXPECT_EQ(CandyManage::Instance()._iCount, 100);
  }
}

TEST_F(FillingTest, ARefillLeavesOutEveryKeyThatWouldCompleteALine) {
  BoardLayout layout;
  // The first text line is the top row, here row 2. The open cell (2, 2) has B B on its left and C
  // C below it, so either key would complete a line there.
  layout.obj = "B B . S1\nD A C D\nA D C A\n";
  // The K keeps (2, 2) empty through the start fill, so the cell is still open when the test asks
  // for a refill.
  layout.floor = "N N K N\nN N N N\nN N N N\n";
  layout.spawn = {{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}};
  Build(layout);
  Inject({0});
  EXPECT_EQ(CandyManage::Instance().GetRandomCandy(nullptr, 2, 2), "A") << "B and C are left out";
  // The total covers just the keys still allowed: A with 10 and D with 10 make 20. Number 0 then
  // falls to A.
  EXPECT_EQ(CandyManage::Instance()._iCount, 20);
  EXPECT_EQ(CandyManage::Instance().outKey, (std::vector<std::string>{"B", "C"}));
}

TEST_F(FillingTest, WithEveryKeyLeftOutOrEveryWeightZeroTheFirstKeyIsTaken) {
  BoardLayout layout;
  layout.obj = "A\n";
  layout.spawn = {{"C", 5}, {"A", 5}};
  Build(layout);
  // The list names keys to leave out. Its order is A, C while the spawn list starts with C, so the
  // result shows that the fallback follows the spawn order.
  const std::vector<std::string> all{"A", "C"};
  EXPECT_EQ(CandyManage::Instance().GetRandomCandy(&all, -1, -1), "C");
  layout.spawn = {{"B", 0}, {"D", 0}};
  layout.level = 2;
  Build(layout);
  // With both weights zero there is nothing to draw by, yet the list of left-out keys still
  // counts: B is passed over and D is the first key that remains.
  const std::vector<std::string> noB{"B"};
  EXPECT_EQ(CandyManage::Instance().GetRandomCandy(&noB, -1, -1), "D");
}

TEST_F(FillingTest, APresetRefillKeyWinsEvenWhenItCompletesALine) {
  UseBoard<HookBoard>();
  BoardLayout layout;
  layout.obj = ".\nB\nB\n";
  layout.floor = "K\nN\nN\n";
  // One inner list per column, so column 0 has a single B to hand out. The two B pieces below (2,
  // 0) make that B complete a line.
  layout.refill = {{"B"}};
  Build(layout);
  EXPECT_EQ(CandyManage::Instance().GetRandomCandy(nullptr, 2, 0), "B");
  // With the list empty the ordinary rule is back: B would complete the column and is left out, so
  // number 0 gives A.
  Inject({0});
  EXPECT_EQ(CandyManage::Instance().GetRandomCandy(nullptr, 2, 0), "A") << "the list is used up";
}

TEST_F(FillingTest, PresetCellsGetTheirSpecials) {
  BoardLayout layout;
  // In these cells the third field picks the special: 1 to 4 give H, V, T and F, while 5 on A
  // gives none. G with 0 becomes a SkillC piece of type 6, but G with 1 is a SkillH piece.
  layout.obj = "A#1#1 B#1#2 C#1#3 D#1#4\nG#1#0 A#1#5 G#1#1 E\n";
  Build(layout);
  auto skill = [&](int r, int c) { return board().GetCandy(r, c)->nowSkillType; };
  EXPECT_EQ(skill(1, 0), SkillType::SkillH);
  EXPECT_EQ(skill(1, 1), SkillType::SkillV);
  EXPECT_EQ(skill(1, 2), SkillType::SkillT);
  EXPECT_EQ(skill(1, 3), SkillType::SkillF);
  EXPECT_EQ(skill(0, 0), SkillType::SkillC);
  EXPECT_EQ(board().GetCandy(0, 0)->candyType, 6);
  EXPECT_EQ(skill(0, 1), SkillType::None);
  EXPECT_EQ(skill(0, 2), SkillType::SkillH);
  EXPECT_EQ(eng().System<engine::AudioMixer>().records().size(), 0u) << "preset specials play no sound";
}

TEST_F(FillingTest, AKFloorStartsEmptyUnlessThePieceIsPreset) {
  BoardLayout layout;
  layout.obj = ". A\nB .\n";
  layout.floor = "K K\nN X\n";
  Build(layout);
  EXPECT_EQ(board().GetCandy(1, 0), nullptr);
  EXPECT_NE(board().GetCandy(1, 1), nullptr);
  EXPECT_NE(board().GetCandy(0, 0), nullptr);
  EXPECT_EQ(board().GetCandy(0, 1), nullptr);
  // The count goes by cells, not by pieces: the empty K cell at (1, 0) is included, so it is 3
  // although two pieces are on the board.
  EXPECT_EQ(CandyManage::Instance().iCandyNum, 3) << "every cell but the hole";
}

TEST_F(FillingTest, ANarrowColumnWithTwoKeysNeverStartsWithThreeInARow) {
  // Each seed gets a freshly loaded scene. Three cells and two keys make a full column of one key
  // likely in a plain draw, so forty seeds give the line check many chances to slip.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    eng().LoadSceneImmediate("GameScene");
    BoardLayout layout;
    layout.obj = ".\n.\n.\n";
    layout.spawn = {{"A", 50}, {"B", 50}};
    layout.seed = seed;
    Build(layout);
    const std::string column = Print("obj");
    EXPECT_NE(column, "A\nA\nA\n") << seed;
    EXPECT_NE(column, "B\nB\nB\n") << seed;
  }
}

TEST_F(FillingTest, LevelTypeSevenPairsItsFishBoxes) {
  HookBoard& hooks = UseBoard<HookBoard>();
  BoardLayout layout;
  layout.obj = "A B\n";
  layout.levelType = 7;
  Build(layout);
  CandyManage& m = CandyManage::Instance();
  // The counter is set by hand so that the sequence starts with no pair open. A YU5 raises it to
  // 1, and the YU2 or YU3 that follows brings it back to 0.
  m.noFishBox = 0;
  Inject({10, 60});
  EXPECT_EQ(m.GetRandomCandy(nullptr, 0, 0), "YU5");
  EXPECT_EQ(m.noFishBox, 1);
  Inject({70});
  EXPECT_EQ(m.GetRandomCandy(nullptr, 0, 0), "YU3") << "a YU5 is followed by a YU2 or YU3";
  EXPECT_EQ(m.noFishBox, 0);
  // With no pair open, a YU3 can also come by itself, and the counter then stays at 0.
  Inject({80, 10});
  EXPECT_EQ(m.GetRandomCandy(nullptr, 0, 0), "YU3");
  EXPECT_EQ(m.noFishBox, 0);
  Inject({0});
  EXPECT_EQ(m.GetRandomCandy(nullptr, -1, -1), "A") << "no fish box for a draw without a cell";
  hooks.target7 = 0;
  Inject({15});
  EXPECT_EQ(m.GetRandomCandy(nullptr, 0, 0), "B") << "no target missing";
}

TEST_F(FillingTest, TheSideHitSkipsACakeLockedAndMovingNeighboursAndPassesTheSkillFlag) {
  UseBoard<HookBoard>();
  BoardLayout layout;
  layout.obj = ". . .\n. . .\n. . .\n";
  layout.floor = "K K K\nK K K\nK K K\n";
  Build(layout);
  RecordingPiece& centre = Place(1, 1, "A");
  RecordingPiece& up = Place(2, 1, "B");
  RecordingPiece& down = Place(0, 1, "B");
  RecordingPiece& left = Place(1, 0, "B");
  RecordingPiece& right = Place(1, 2, "B");
  RecordingPiece& corner = Place(2, 2, "B");
  // The lock and the movement each shield one side, while up and down stay open. The piece at (2,
  // 2) touches the centre just diagonally and is no side neighbour.
  left.isLock = true;
  right.moveState = CandyMoveState::Move;
  CandyManage::Instance().CheckRemoveGround(1, 1, SkillType::SkillH, 0);
  EXPECT_EQ(up.hits, 1);
  EXPECT_TRUE(up.lastBySkill);
  EXPECT_EQ(down.hits, 1);
  EXPECT_EQ(left.hits, 0);
  EXPECT_EQ(right.hits, 0);
  EXPECT_EQ(corner.hits, 0);
  // SkillType::None makes the flag false. This is the second hit on up, which is why the count is
  // still 2 after the cake's turn.
  CandyManage::Instance().CheckRemoveGround(1, 1, SkillType::None, 0);
  EXPECT_FALSE(up.lastBySkill);
  centre.key = "CM";
  CandyManage::Instance().CheckRemoveGround(1, 1, SkillType::SkillH, 0);
  EXPECT_EQ(up.hits, 2) << "a cake hits nobody";
  CandyManage::Instance().CheckRemoveGround(0, 0, SkillType::SkillH, 0);  // an empty cell
  EXPECT_EQ(left.hits, 0);
}

TEST_F(FillingTest, TheSideHitSkipsANeighbourParkedByAnEarlierHit) {
  BoardLayout layout;
  layout.obj = ". .\n. .\n";
  layout.floor = "K K\nK K\n";
  Build(layout);
  auto pooled = [&](int r, int c) -> ParkingPiece& {
    engine::GameObject& obj = eng().CreateObject("ParkingPiece");
    obj.AddComponent<PoolObject>();
    auto& piece = obj.AddComponent<ParkingPiece>();
    piece.row = r;
    piece.col = c;
    piece.key = "B";
    board().SetCandy(r, c, &piece);
    return piece;
  };
  Place(0, 0, "A");
  ParkingPiece& up = pooled(1, 0);
  ParkingPiece& right = pooled(0, 1);
  // The piece above must be hit before the piece on the right for this check to work. Its hit
  // parks the right one in the middle of the loop, so the loop has to test each neighbour when it
  // gets there.
  up.parks = right.GetComponent<PoolObject>();
  CandyManage::Instance().CheckRemoveGround(0, 0, SkillType::None, 0);
  EXPECT_EQ(up.hits, 1);
  EXPECT_EQ(right.hits, 0) << "a piece back in the pool takes no hit";
}

TEST_F(FillingTest, TheNeighbourByDirection) {
  BoardLayout layout;
  layout.obj = "A B\nC D\n";
  Build(layout);
  // From the top right cell, RightUp leads to (2, 2), which is off the board, and gives null. NONE
  // gives the cell itself.
  EXPECT_EQ(CandyManage::GetObjByRowCol(1, 1, OrientationType::RightUp), nullptr);
  EXPECT_EQ(CandyManage::GetObjByRowCol(1, 1, OrientationType::NONE), board().GetCandy(1, 1));
  EXPECT_EQ(CandyManage::GetObjByRowCol(1, 1, OrientationType::LeftDown), board().GetCandy(0, 0));
  EXPECT_EQ(CandyManage::GetObjByOrientation(*board().GetCandy(0, 0), OrientationType::Up), board().GetCandy(1, 0));
}

// The lines of three and 2x2 squares of one plain type on the board, as cell lists.
std::vector<std::vector<std::pair<int, int>>> Patterns(const GameManage& b, int rows, int cols) {
  auto type = [&](int r, int c) {
    Candy* p = b.GetCandy(r, c);
    // Pieces of type 6 and up get a negative number too. It differs for each cell: with 3 columns,
    // (1, 2) gives -1 - 3 - 2 = -6, so two such cells can't look alike.
    return p && p->candyType < 6 ? p->candyType : -1 - r * cols - c;  // empty cells never match
  };
  std::vector<std::vector<std::pair<int, int>>> out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int t = type(r, c);
      if (t < 0) continue;
      // Each pattern is listed from its lowest, leftmost cell, so a run of four appears as two
      // overlapping lines. The bounds come first in each test because type must not be asked about
      // a cell outside the board.
      if (c + 2 < cols && type(r, c + 1) == t && type(r, c + 2) == t) out.push_back({{r, c}, {r, c + 1}, {r, c + 2}});
      if (r + 2 < rows && type(r + 1, c) == t && type(r + 2, c) == t) out.push_back({{r, c}, {r + 1, c}, {r + 2, c}});
      if (r + 1 < rows && c + 1 < cols && type(r + 1, c) == t && type(r, c + 1) == t && type(r + 1, c + 1) == t)
        out.push_back({{r, c}, {r + 1, c}, {r, c + 1}, {r + 1, c + 1}});
    }
  }
  return out;
}

TEST_F(FillingTest, RandomLevelsAlwaysFillAndLeaveNoPatternWithARandomCandyButAtACellNoKeyFits) {
  // The fixed seed makes a failing level come up again on the next run with the same standard
  // library.
  std::mt19937 gen(20261226);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const char* colours[] = {"A", "B", "C", "D", "E", "F"};
  int capped = 0;
  for (int level = 1; level <= 100; ++level) {
    eng().LoadSceneImmediate("GameScene");
    ClearLogs();
    const int rows = pick(1, 9), cols = pick(1, 9), keys = pick(1, 6);
    BoardLayout layout;
    layout.level = level;
    layout.seed = static_cast<uint32_t>(level);
    layout.spawn.clear();
    // About one key in four gets weight zero, so the levels also cover keys that the weighted draw
    // can't reach.
    for (int k = 0; k < keys; ++k) layout.spawn.push_back({colours[k], pick(0, 3) ? pick(1, 100) : 0});
    std::set<std::pair<int, int>> random;
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
      for (int c = 0; c < cols; ++c) {
        const int roll = pick(0, 9);
        const bool preset = roll == 0;
        layout.obj += std::string(c ? " " : "") + (preset ? colours[pick(0, 5)] : ".");
        layout.floor += std::string(c ? " " : "") + (roll == 1 ? "X" : roll == 2 ? "K" : "N");
        // Text rows run from the top and board rows from the bottom: with 5 rows, text row 0 is
        // board row 4. Presets, holes and K cells stay out of the set.
        if (!preset && roll != 1 && roll != 2) random.insert({rows - 1 - fileRow, c});
      }
      layout.obj += "\n";
      layout.floor += "\n";
    }
    Build(layout);
    // Only a capped cell that no key fits may stay in a pattern.
    std::set<std::pair<int, int>> noFit;
    for (const auto& line : logs()) {
      const auto at = line.message.find("re-roll cap at (");
      int row = 0, col = 0;
      if (at == std::string::npos || std::sscanf(line.message.c_str() + at, "re-roll cap at (%d, %d)", &row, &col) != 2)
        continue;
      ++capped;
      // Every cap is counted, but only a cell that no key fits excuses a pattern. A cap that kept
      // a fitting key must leave the final board without one.
      if (line.message.find("no key fits") != std::string::npos) noFit.insert({row, col});
    }
    for (const auto& cells : Patterns(board(), rows, cols)) {
      bool hasRandom = false, hasCap = false;
      for (const auto& cell : cells) {
        hasRandom |= random.count(cell) > 0;
        hasCap |= noFit.count(cell) > 0;
      }
      // A pattern made of presets alone is allowed, since the fill doesn't change preset pieces.
      // One random cell in it is enough to need an excuse.
      EXPECT_TRUE(!hasRandom || hasCap) << "level " << level << " keeps a pattern at (" << cells.front().first << ", "
                                        << cells.front().second << "):\n"
                                        << PrintBoard();
    }
  }
  // Without this check the loop could pass without once reaching the cap.
  EXPECT_GT(capped, 0) << "some level with one or two keys reaches the cap";
}

TEST_F(FillingTest, AZeroWeightKeyIsTriedBeforeTheCapAndACellWithNoFittingKeyIsLogged) {
  BoardLayout layout;
  layout.obj = "A A .\n";
  layout.spawn = {{"A", 100}, {"B", 0}};
  Build(layout);
  // The draw by weight can give nothing but A here, and A completes the line. B can therefore come
  // only from a step that looks past the weights.
  EXPECT_EQ(Print("obj"), "A A B\n");
  EXPECT_FALSE(Logged("re-roll cap"));
  layout.spawn = {{"A", 100}};
  layout.level = 2;
  Build(layout);
  EXPECT_EQ(Print("obj"), "A A A\n");
  EXPECT_TRUE(Logged("re-roll cap at (0, 2), no key fits, kept A"));
  EXPECT_EQ(CandyManage::Instance().rerollCapHits, 1);
}

TEST_F(FillingTest, ACellThatNoKeyFitsYetTakesTheKeyWhoseLineALaterCellBreaks) {
  // (0, 2) completes A with the preset As on its left and B with the random B and the preset B on its right;
  // it takes B, and (0, 3) re-rolls out of the line in its turn.
  BoardLayout layout;
  layout.obj = "A A . . B\n";
  layout.spawn = {{"A", 50}, {"B", 50}};
  // The numbers go in before Build because the start fill does its draws there. With 50 and 50 and
  // no key left out, 0 means A and 50 means B.
  Inject({0, 50, 0, 0});
  Build(layout);
  EXPECT_EQ(Print("obj"), "A A B A B\n");
  EXPECT_TRUE(Logged("re-roll cap at (0, 2), kept B"));
  // The cap is logged at (0, 2), but the counter stays at 0 because the line is gone by the end of
  // the fill. In the test above, the line stayed and the counter was 1.
  EXPECT_EQ(CandyManage::Instance().rerollCapHits, 0) << "the board starts with no line";
}

}  // namespace
