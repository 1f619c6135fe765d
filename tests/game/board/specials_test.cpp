// What a special does when it fires, checked by the hits it makes on a scripted board: which pieces are asked
// to go, after which delay, by which kind and colour, and the hold, camera shakes and second firings that go
// with it. The board runs no turn loop here; a test fires a special itself, as the removal of its piece does.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "game/board/Candy.h"
#include "game/board/CandyManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/SkillManage.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"
#include "tests/game/board/HitRecorder.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;
using testsupport::HitRecord;
using Cell = std::pair<int, int>;

constexpr float kEps = 1e-4f;
constexpr double kFrame = 1.0 / 60.0;

std::string Square(int n, const std::map<Cell, std::string>& codes = {}) { return testsupport::PlainBoard(n, codes); }

class SpecialsTest : public testsupport::ScriptedBoardFixture {
 protected:
  SpecialsTest() {
    testsupport::RegisterRecordingCandyTemplate(eng().assets());
    EngineLocal<testsupport::HitSink>().sink = [this](const HitRecord& h) {
      hits.push_back(h);
      Note("WaitRemove " + h.key + " (" + std::to_string(h.row) + ", " + std::to_string(h.col) + ") after " +
           std::to_string(h.delay));
    };
  }
  ~SpecialsTest() override { EngineLocal<testsupport::HitSink>().sink = nullptr; }

  void BuildObj(const std::string& obj, const std::string& top = "", uint32_t seed = 1) {
    BoardLayout layout;
    layout.obj = obj;
    layout.top = top;
    layout.seed = seed;
    if (GameManage::Instance()) board().ExitGame();
    Build(layout);
    hits.clear();
  }
  Candy& P(int r, int c) {
    Candy* p = board().GetCandy(r, c);
    if (!p) throw std::logic_error("no piece at " + std::to_string(r) + ", " + std::to_string(c));
    return *p;
  }
  // The removal that fires a special: its piece is in state Remove.
  void Fire(Candy& c, SkillType kind, int colour = 0) {
    c.SetState(CandyState::Remove);
    SkillManage::Instance().UseSkill(c, kind, colour);
  }
  // The delay asked of each other piece since the last clear.
  std::map<Cell, float> Delays(const Candy* except) const {
    std::map<Cell, float> out;
    for (const HitRecord& h : hits)
      if (h.piece.get() != except) out.emplace(Cell{h.row, h.col}, h.delay);
    return out;
  }
  const HitRecord* HitOf(const Candy& c) const {
    for (const HitRecord& h : hits)
      if (h.piece.get() == &c) return &h;
    return nullptr;
  }
  // Once the hits are done, idle pieces around the special, as pieces that fell into the cells would be.
  void Refill(const Candy& keep) {
    RunUntil(now() + 0.3);
    for (int r = 0; r < board().CandyObjArray.rows(); ++r)
      for (int c = 0; c < board().CandyObjArray.cols(); ++c) {
        Candy* p = board().GetCandy(r, c);
        if (!p)
          CandyManage::Instance().CandyInstantiate(r, c, testsupport::PlainColour(r, c), true, true);
        else if (p != &keep)
          p->SetState(CandyState::None, true);
      }
    hits.clear();
  }
  size_t Shakes() const { return engine::CameraShake::Find("Main Camera")->history().size(); }
  double now() { return eng().clock().time(); }
  GameScene& scene() { return *GameScene::Instance(); }

  std::vector<HitRecord> hits;
};

// The cells of the square of radius k around (row, col) on an n x n board, without the centre.
std::set<Cell> Around(int row, int col, int k, int n) {
  std::set<Cell> out;
  for (int r = row - k; r <= row + k; ++r)
    for (int c = col - k; c <= col + k; ++c)
      if (r >= 0 && r < n && c >= 0 && c < n && (r != row || c != col)) out.insert({r, c});
  return out;
}

std::set<Cell> Keys(const std::map<Cell, float>& m) {
  std::set<Cell> out;
  for (const auto& [k, v] : m) out.insert(k);
  return out;
}

TEST_F(SpecialsTest, ARowSpecialHitsItsRowOneStepACellAndLeavesWithoutAHold) {
  BuildObj(Square(9, {{{4, 0}, "A#1#1"}}));
  Candy& h = P(4, 0);
  const double hold = board().delayTime;
  const size_t shakes = Shakes();
  Fire(h, SkillType::SkillH);
  const auto delays = Delays(&h);
  ASSERT_EQ(delays.size(), 8u);
  for (int c = 1; c <= 8; ++c) {
    ASSERT_TRUE(delays.count({4, c})) << c;
    EXPECT_NEAR(delays.at({4, c}), 0.05f * c, kEps) << c;
  }
  for (const HitRecord& r : hits) {
    EXPECT_EQ(r.byCandyType, h.candyType);
    if (r.piece.get() == &h) continue;
    EXPECT_EQ(r.removeBySkil, SkillType::SkillH);
    EXPECT_EQ(r.state, CandyState::WaitRemove);
  }
  const HitRecord* self = HitOf(h);
  ASSERT_NE(self, nullptr);
  EXPECT_NEAR(self->delay, 0.01f, kEps);
  EXPECT_EQ(h.state, CandyState::SkilRemove);
  EXPECT_EQ(board().delayTime, hold);
  EXPECT_EQ(Shakes(), shakes + 1);
}

TEST_F(SpecialsTest, ARemovedRowSpecialTakesItsRowAndFiresTheColumnSpecialItHitsWithoutAHold) {
  BuildObj(Square(9, {{{4, 0}, "A#1#1"}, {{4, 5}, "B#1#2"}}));
  const double hold = board().delayTime;
  Candy& h = P(4, 0);
  h.SetState(CandyState::WaitRemove);
  h.WaitRemove(false, h.candyType, 0, false);
  RunUntil(now() + 1.0);
  // Row 4 and, from the column special the row took, column 5.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(board().GetCandy(4, i), nullptr) << i;
    EXPECT_EQ(board().GetCandy(i, 5), nullptr) << i;
  }
  EXPECT_NE(board().GetCandy(3, 4), nullptr);
  EXPECT_EQ(board().delayTime, hold);
}

TEST_F(SpecialsTest, LineRoutinesReturnTheirLengthAndNothingOffTheBoard) {
  BuildObj(Square(9));
  SkillManage& skills = SkillManage::Instance();
  Candy& special = P(0, 0);
  // Row 2 has nothing idle to hit.
  for (int c = 0; c < 9; ++c) P(2, c).SetState(CandyState::WaitRemove);
  struct Case {
    const char* what;
    std::function<float()> run;
    float expected;
  } cases[] = {
      {"full row from column 0", [&] { return skills.RemoveH(4, 0, special, false, SkillType::SkillH); }, 0.5f},
      {"row with nothing idle", [&] { return skills.RemoveH(2, 4, special, false, SkillType::SkillH); }, 0.25f},
      {"column from row 0", [&] { return skills.RemoveV(0, 6, special, false, SkillType::SkillV); }, 0.8f},
      {"column from the middle", [&] { return skills.RemoveV(5, 7, special, false, SkillType::SkillV); }, 0.65f},
      {"row below the board", [&] { return skills.RemoveH(-1, 3, special, false, SkillType::SkillH); }, 0.25f},
      {"column right of the board", [&] { return skills.RemoveV(3, 9, special, false, SkillType::SkillV); }, 0.55f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.run(), c.expected, kEps) << c.what;
  // The middle of the column walks up first, row 8 at 0.15, then down, passing rows 4 and 2 that are taken,
  // to row 0 at 0.25.
  EXPECT_NEAR(Delays(nullptr).at({8, 7}), 0.15f, kEps);
  EXPECT_NEAR(Delays(nullptr).at({0, 7}), 0.25f, kEps);
}

TEST_F(SpecialsTest, ABlockerEndsItsSideAfterItsHitUnlessACoverLiesOverIt) {
  // Row 4: a blocker two cells left of the special, another, covered, three cells right.
  BuildObj(Square(9, {{{4, 2}, "Y1"}, {{4, 4}, "A#1#1"}, {{4, 7}, "Y1"}}),
           ". . . . . . . . .\n"
           ". . . . . . . . .\n"
           ". . . . . . . . .\n"
           ". . . . . . . . .\n"
           ". . . . . . . B1 .\n"
           ". . . . . . . . .\n"
           ". . . . . . . . .\n"
           ". . . . . . . . .\n"
           ". . . . . . . . .\n");
  Candy& h = P(4, 4);
  Fire(h, SkillType::SkillH);
  EXPECT_EQ(Keys(Delays(&h)), (std::set<Cell>{{4, 3}, {4, 2}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}));
  EXPECT_NEAR(Delays(&h).at({4, 2}), 0.1f, kEps);
  EXPECT_EQ(P(4, 1).state, CandyState::None);
}

TEST_F(SpecialsTest, AColumnSpecialHoldsTheBoardOnlyWhenNoSpecialRemovedIt) {
  for (SkillType by : {SkillType::None, SkillType::SkillH}) {
    SCOPED_TRACE(SkillTypeName(by));
    BuildObj(Square(9, {{{0, 4}, "A#1#2"}}));
    Candy& v = P(0, 4);
    v.removeBySkil = by;
    const double before = board().delayTime;
    const double t0 = now();
    Fire(v, SkillType::SkillV);
    EXPECT_EQ(Keys(Delays(&v)).size(), 8u);
    if (by == SkillType::None)
      EXPECT_NEAR(board().delayTime, t0 + 0.8, kEps);
    else
      EXPECT_EQ(board().delayTime, before);
  }
}

TEST_F(SpecialsTest, AnLTSpecialBlastsAtBothFiringsAndASquareOnlyAtItsSecond) {
  for (SkillType kind : {SkillType::SkillT, SkillType::SkillF}) {
    SCOPED_TRACE(SkillTypeName(kind));
    BuildObj(Square(5, {{{2, 2}, kind == SkillType::SkillT ? "A#1#3" : "A#1#4"}}));
    Candy& s = P(2, 2);
    P(1, 1).isLock = true;
    const size_t shakes = Shakes();
    const double t0 = now();
    Fire(s, kind);
    EXPECT_EQ(s.state, CandyState::ShakeRemove);
    EXPECT_TRUE(s.onShaking);
    EXPECT_EQ(HitOf(s), nullptr);
    if (kind == SkillType::SkillT) {
      EXPECT_EQ(Keys(Delays(&s)), Around(2, 2, 1, 5));
      for (const auto& [cell, d] : Delays(&s)) EXPECT_NEAR(d, 0.2f, kEps);
      EXPECT_FALSE(P(1, 1).isLock);
      EXPECT_NEAR(board().delayTime, t0 + 0.2, kEps);
      EXPECT_EQ(Shakes(), shakes + 1);
    } else {
      EXPECT_TRUE(Delays(&s).empty());
      EXPECT_EQ(Shakes(), shakes);
    }
    // The shake pass fires it again once the board is still.
    Refill(s);
    SkillManage::Instance().UseSkill(s, kind, 0);
    EXPECT_EQ(Keys(Delays(&s)), Around(2, 2, 1, 5));
    for (const auto& [cell, d] : Delays(&s)) EXPECT_NEAR(d, 0.2f, kEps);
    for (const HitRecord& h : hits) {
      if (h.piece.get() != &s) {
        EXPECT_EQ(h.removeBySkil, kind);
      }
    }
    const HitRecord* self = HitOf(s);
    ASSERT_NE(self, nullptr);
    EXPECT_NEAR(self->delay, 0.2f, kEps);
    EXPECT_EQ(s.state, CandyState::SkilRemove);
  }
}

// Colour 0 (A) in three rows, at most four in a row; the bomb at (1, 0); a box that forbids colour selection
// over (3, 1), a jelly that allows it over (3, 3).
constexpr const char* kBombBoard =
    "A A B A A C\n"
    "B C D B C D\n"
    "G B A C D B\n"
    "C D B C B A\n";
constexpr const char* kBombTop =
    ". B1 . A1 . .\n"
    ". . . . . .\n"
    ". . . . . .\n"
    ". . . . . .\n";

TEST_F(SpecialsTest, AColourBombTimesItsTargetsByRowsRunAndDistanceAndSkipsCoversThatForbidIt) {
  BuildObj(kBombBoard, kBombTop);
  Candy& bomb = P(1, 0);
  ASSERT_EQ(bomb.nowSkillType, SkillType::SkillC);
  Fire(bomb, SkillType::SkillC, 0);
  const auto delays = Delays(&bomb);
  EXPECT_EQ(Keys(delays), (std::set<Cell>{{3, 0}, {3, 3}, {3, 4}, {1, 2}, {0, 5}}));
  const float base = 3 * 0.16f + 4 * 0.08f + 0.3f;
  const float cell = GameManage::kCellSize;
  // The first target sees only its own distance; the last one, the farthest, the largest of all.
  EXPECT_NEAR(delays.at({3, 0}), base + 2 * cell / 18, kEps);
  const float farthest = cell * std::sqrt(26.0f);
  EXPECT_NEAR(delays.at({0, 5}), base + farthest / 18, kEps);
  const HitRecord* self = HitOf(bomb);
  ASSERT_NE(self, nullptr);
  EXPECT_NEAR(self->delay, base + farthest / 18 + 0.01f, kEps);
  EXPECT_EQ(bomb.state, CandyState::SkilRemove);
  for (const auto& [c, d] : delays) {
    EXPECT_TRUE(P(c.first, c.second).removeByC);
    EXPECT_EQ(P(c.first, c.second).removeBySkil, SkillType::None);
  }
  EXPECT_EQ(P(3, 1).state, CandyState::None);
  // Its shake comes with its end.
  const size_t shakes = Shakes();
  RunUntil(now() + self->delay - 2 * kFrame);
  EXPECT_EQ(Shakes(), shakes);
  RunUntil(now() + 3 * kFrame);
  EXPECT_EQ(Shakes(), shakes + 1);
}

TEST_F(SpecialsTest, ABombFiredByAColourAboveThePlainOnesTakesASpawnColour) {
  BuildObj(kBombBoard);
  Candy& bomb = P(1, 0);
  Fire(bomb, SkillType::SkillC, 6);
  const auto delays = Delays(&bomb);
  ASSERT_FALSE(delays.empty());
  const int colour = P(delays.begin()->first.first, delays.begin()->first.second).candyType;
  EXPECT_LE(colour, 3);  // the layout's spawn keys are A to D
  int ofColour = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) ofColour += &P(r, c) != &bomb && P(r, c).candyType == colour;
  EXPECT_EQ(static_cast<int>(delays.size()), ofColour);
}

TEST_F(SpecialsTest, ABombPairedWithALineTurnsTheTargetsItReachesIntoLinesByTheDraw) {
  // The kinds the reached targets take, in scan order, on a board seeded with `seed`.
  auto convert = [&](uint32_t seed) {
    BuildObj(kBombBoard, "", seed);
    Candy& bomb = P(1, 0);
    bomb.removeCBySkil = SkillType::SkillH;
    Fire(bomb, SkillType::SkillC, 0);
    const auto delays = Delays(&bomb);
    EXPECT_EQ(delays.size(), 6u);
    // n counts the targets: the last of six waits 6 x 0.08 longer than a plain bomb's would.
    const float farthest = GameManage::kCellSize * std::sqrt(26.0f);
    EXPECT_NEAR(delays.at({0, 5}), 3 * 0.16f + (4 + 6) * 0.08f + farthest / 18 + 0.3f, kEps);
    // Every target is being removed as the beams arrive, but one that has gone back to idle.
    for (const auto& [c, d] : delays) {
      EXPECT_EQ(P(c.first, c.second).removeBySkil, SkillType::SkillC);
      if (c != Cell{1, 2})
        P(c.first, c.second).SetState(CandyState::Remove);
      else
        P(c.first, c.second).SetState(CandyState::None, true);
    }
    RunUntil(now() + 1.0);
    std::vector<SkillType> kinds;
    for (const auto& [c, d] : delays) {
      const SkillType k = P(c.first, c.second).nowSkillType;
      if (c == Cell{1, 2}) {
        EXPECT_EQ(k, SkillType::None);
      } else {
        EXPECT_TRUE(k == SkillType::SkillH || k == SkillType::SkillV) << SkillTypeName(k);
        kinds.push_back(k);
      }
    }
    return kinds;
  };
  // Half and half: over a few seeds both kinds come up.
  std::set<SkillType> seen;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    const std::vector<SkillType> kinds = convert(seed);
    seen.insert(kinds.begin(), kinds.end());
  }
  EXPECT_TRUE(seen.count(SkillType::SkillH) && seen.count(SkillType::SkillV));
}

TEST_F(SpecialsTest, AfterAWinBlastsSkipTheirShakingFiringAndBombsHitNothing) {
  const struct {
    SkillType kind;
    const char* code;
    float ownDelay;
  } cases[] = {
      {SkillType::SkillT, "A#1#3", 0.2f}, {SkillType::SkillF, "A#1#4", 0.2f}, {SkillType::Skill_F_T, "A", 0.2f},
      {SkillType::Skill_T_T, "A", 0.2f},  {SkillType::SkillC, "G", 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SkillTypeName(c.kind));
    BuildObj(Square(5, {{{2, 2}, c.code}}));
    scene().isWin = true;
    Candy& s = P(2, 2);
    const size_t shakes = Shakes();
    Fire(s, c.kind, 0);
    EXPECT_FALSE(s.onShaking);
    EXPECT_EQ(s.state, CandyState::SkilRemove);
    const HitRecord* self = HitOf(s);
    ASSERT_NE(self, nullptr);
    EXPECT_NEAR(self->delay, c.ownDelay, kEps);
    if (c.kind == SkillType::SkillC) {
      EXPECT_TRUE(Delays(&s).empty());
    }
    RunUntil(now() + 0.5);
    EXPECT_EQ(Shakes(), shakes);
    scene().isWin = false;
  }
}

TEST_F(SpecialsTest, TheMQPieceBurstsAColourStaysAndEndsItsBurst) {
  for (bool won : {false, true}) {
    SCOPED_TRACE(won ? "won" : "playing");
    BuildObj(kBombBoard);
    GameSceneFX& fx = eng().CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
    // The MQ piece stands where the bomb stood.
    Candy& mq = P(1, 0);
    mq.ChangeTo("MQ");
    fx.isUsingMQ = true;
    scene().isWin = won;
    Fire(mq, SkillType::Skill_MQ, 0);
    EXPECT_EQ(HitOf(mq), nullptr);
    EXPECT_EQ(Delays(&mq).size(), won ? 0u : 6u);
    const double end = won ? 0.1 : 3 * 0.16 + 4 * 0.08 + GameManage::kCellSize * std::sqrt(26.0) / 18 + 0.31;
    RunUntil(now() + end - 2 * kFrame);
    EXPECT_TRUE(fx.isUsingMQ);
    RunUntil(now() + 3 * kFrame);
    EXPECT_FALSE(fx.isUsingMQ);
    scene().isWin = false;
    eng().Destroy(fx.gameObject());
  }
}

TEST_F(SpecialsTest, TheMFGPieceHitsItsLinesAndDiagonalsUntilABlockerAndSpreadsJam) {
  // A blocker at the MFG piece's bottom-right diagonal shields the two top diagonals after it.
  BuildObj(Square(5, {{{2, 2}, "MFG1"}, {{1, 3}, "Y1"}}));
  Candy& m = P(2, 2);
  const double t0 = now();
  Fire(m, SkillType::Skill_MFG);
  const auto delays = Delays(&m);
  EXPECT_EQ(Keys(delays),
            (std::set<Cell>{{2, 0}, {2, 1}, {2, 3}, {2, 4}, {0, 2}, {1, 2}, {3, 2}, {4, 2}, {1, 1}, {1, 3}}));
  EXPECT_NEAR(delays.at({2, 0}), 0.1f, kEps);
  EXPECT_NEAR(delays.at({1, 1}), 0.05f, kEps);
  for (const HitRecord& h : hits) {
    EXPECT_EQ(h.byCandyType, 49);
    EXPECT_TRUE(h.isAffectD);
    EXPECT_EQ(h.removeBySkil, SkillType::Skill_MFG);
  }
  EXPECT_NEAR(board().delayTime, t0 + 0.6, kEps);  // the column's 0.2 + 0.4
  // Jam at once under the piece, then under each plain piece hit as its step comes.
  EXPECT_NE(board().GetDown(2, 2), nullptr);
  EXPECT_EQ(board().GetDown(2, 0), nullptr);
  RunUntil(now() + 0.2);
  for (Cell c : {Cell{2, 0}, Cell{1, 1}, Cell{4, 2}}) {
    ASSERT_NE(board().GetDown(c.first, c.second), nullptr) << c.first << "," << c.second;
    EXPECT_EQ(board().GetDown(c.first, c.second)->key, "D");
  }
  EXPECT_EQ(board().GetDown(3, 3), nullptr);
}

// --- pairs ---

std::set<Cell> Lines(const std::set<int>& rows, const std::set<int>& cols, int n, Cell except) {
  std::set<Cell> out;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if ((rows.count(r) || cols.count(c)) && Cell{r, c} != except) out.insert({r, c});
  return out;
}

TEST_F(SpecialsTest, LinePairsClearTheirRowsOrColumnsAndHoldForTheCentreLine) {
  const struct {
    SkillType kind;
    Cell at;
    std::set<int> rows, cols;
    float hold;
  } cases[] = {
      {SkillType::Skill_HV, {4, 4}, {4}, {4}, 0.6f},    {SkillType::Skill_3_H, {4, 4}, {3, 4, 5}, {}, 0.3f},
      {SkillType::Skill_3_H, {8, 4}, {7, 8}, {}, 0.3f}, {SkillType::Skill_3_V, {4, 4}, {}, {3, 4, 5}, 0.6f},
      {SkillType::Skill_3_V, {4, 0}, {}, {0, 1}, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SkillTypeName(c.kind)) + " at " + std::to_string(c.at.first) + "," +
                 std::to_string(c.at.second));
    BuildObj(Square(9));
    Candy& s = P(c.at.first, c.at.second);
    const double t0 = now();
    Fire(s, c.kind);
    EXPECT_EQ(Keys(Delays(&s)), Lines(c.rows, c.cols, 9, c.at));
    EXPECT_NEAR(board().delayTime, t0 + c.hold, kEps);
    ASSERT_NE(HitOf(s), nullptr);
    EXPECT_FALSE(HitOf(s)->delayRemove);
    EXPECT_EQ(s.state, CandyState::SkilRemove);
  }
}

TEST_F(SpecialsTest, LineWithLTClearsThreeRowsThenThreeColumnsAfterTheFirstWave) {
  BuildObj(Square(9));
  Candy& s = P(4, 4);
  const double t0 = now();
  Fire(s, SkillType::Skill_3_HV);
  EXPECT_EQ(Keys(Delays(&s)), Lines({3, 4, 5}, {}, 9, {4, 4}));
  EXPECT_NEAR(board().delayTime, t0 + 0.3 + 0.2, kEps);  // the centre row's 0.2 + 0.1, and 0.2
  EXPECT_EQ(s.state, CandyState::Remove);
  hits.clear();
  RunUntil(t0 + 0.3 - kFrame);
  EXPECT_TRUE(hits.empty());
  RunUntil(t0 + 0.3 + kFrame);
  const auto second = Delays(&s);
  ASSERT_FALSE(second.empty());
  const double wave = hits.front().time;
  // The columns' cells that the rows did not take.
  std::set<Cell> cols = Lines({}, {3, 4, 5}, 9, {4, 4});
  for (int r : {3, 4, 5})
    for (int c : {3, 4, 5}) cols.erase({r, c});
  EXPECT_EQ(Keys(second), cols);
  EXPECT_NEAR(second.at({8, 4}), 0.2f, kEps);
  EXPECT_NEAR(board().delayTime, wave + 0.6 + 0.2, kEps);
  // The pair's piece leaves at once with the second wave.
  ASSERT_NE(HitOf(s), nullptr);
  EXPECT_EQ(HitOf(s)->time, wave);
  EXPECT_FALSE(HitOf(s)->delayRemove);
  EXPECT_EQ(HitOf(s)->state, CandyState::SkilRemove);
}

TEST_F(SpecialsTest, SquareWithLTBlasts3x3ThenOnItsSecondFiring5x5) {
  BuildObj(Square(7));
  Candy& s = P(3, 3);
  Fire(s, SkillType::Skill_F_T);
  EXPECT_EQ(Keys(Delays(&s)), Around(3, 3, 1, 7));
  EXPECT_EQ(s.state, CandyState::ShakeRemove);
  EXPECT_TRUE(s.onShaking);
  Refill(s);
  SkillManage::Instance().UseSkill(s, SkillType::Skill_F_T, 0);
  EXPECT_EQ(Keys(Delays(&s)), Around(3, 3, 2, 7));
  for (const auto& [c, d] : Delays(&s)) EXPECT_NEAR(d, 0.2f, kEps);
  ASSERT_NE(HitOf(s), nullptr);
  EXPECT_NEAR(HitOf(s)->delay, 0.2f, kEps);
}

TEST_F(SpecialsTest, TwoLTsBlastTheirDiagonalsInTurnThen5x5) {
  BuildObj(Square(7));
  Candy& s = P(3, 3);
  const size_t shakes = Shakes();
  const double t0 = now();
  Fire(s, SkillType::Skill_T_T);
  const auto delays = Delays(&s);
  // Centres (4, 2), (2, 4), (4, 4), (2, 2) at 0.2, 0.35, 0.5, 0.65; a cell in two squares goes with the first.
  const std::pair<Cell, float> expected[] = {
      {{5, 1}, 0.2f}, {{1, 5}, 0.35f}, {{5, 5}, 0.5f},  {{1, 1}, 0.65f},
      {{4, 3}, 0.2f}, {{3, 2}, 0.2f},  {{3, 4}, 0.35f}, {{2, 3}, 0.35f},
  };
  for (const auto& [cell, d] : expected) {
    ASSERT_TRUE(delays.count(cell)) << cell.first << "," << cell.second;
    EXPECT_NEAR(delays.at(cell), d, kEps) << cell.first << "," << cell.second;
  }
  EXPECT_EQ(delays.size(), 24u);  // the four squares cover the 5x5 but for the pair's cell
  EXPECT_EQ(s.state, CandyState::ShakeRemove);
  RunUntil(t0 + 0.5);
  EXPECT_EQ(Shakes(), shakes + 4);  // the first with the call, three with the later blasts
  Refill(s);
  SkillManage::Instance().UseSkill(s, SkillType::Skill_T_T, 0);
  EXPECT_EQ(Keys(Delays(&s)), Around(3, 3, 2, 7));
  EXPECT_EQ(s.state, CandyState::SkilRemove);
}

TEST_F(SpecialsTest, TwoSquaresTake5x5AtOnceWithoutAHoldOfTheirOwn) {
  BuildObj(Square(7));
  Candy& s = P(3, 3);
  Fire(s, SkillType::Skill_F_F);
  EXPECT_EQ(Keys(Delays(&s)), Around(3, 3, 2, 7));
  for (const HitRecord& h : hits) {
    EXPECT_FALSE(h.delayRemove);
    if (h.piece.get() != &s) {
      EXPECT_EQ(h.removeBySkil, SkillType::SkillT);
    }
  }
  EXPECT_EQ(s.state, CandyState::SkilRemove);
}

TEST_F(SpecialsTest, TwoBombsTakeRingAfterRingReachingFurtherTowardsThePartnerAndShakeNineTimes) {
  BuildObj(Square(7));
  Candy& s = P(3, 3);
  s.removeTypeByCC = 2;  // the partner stood on the right
  const size_t shakes = Shakes();
  Fire(s, SkillType::Skill_C_C);
  const auto delays = Delays(&s);
  EXPECT_EQ(delays.size(), 48u);
  const std::pair<Cell, float> expected[] = {
      {{3, 2}, 0.1f}, {{3, 4}, 0.1f}, {{3, 5}, 0.1f}, {{3, 1}, 0.2f}, {{3, 6}, 0.2f},
      {{3, 0}, 0.3f}, {{0, 6}, 0.3f}, {{6, 0}, 0.3f}, {{2, 5}, 0.1f}, {{5, 6}, 0.2f},
  };
  for (const auto& [cell, d] : expected) EXPECT_NEAR(delays.at(cell), d, kEps) << cell.first << "," << cell.second;
  ASSERT_NE(HitOf(s), nullptr);
  EXPECT_FALSE(HitOf(s)->delayRemove);
  RunUntil(now() + 2.0);
  EXPECT_EQ(Shakes(), shakes + 9);
}

TEST_F(SpecialsTest, TheCameraShakeIsTheMainCamerasAndStopsOnceTheLevelIsWon) {
  BuildObj(Square(5));
  const size_t shakes = Shakes();
  scene().CameraShaker(2, 6, 1);
  ASSERT_EQ(Shakes(), shakes + 1);
  const auto& last = engine::CameraShake::Find("Main Camera")->history().back();
  EXPECT_EQ(last.magnitude, 2);
  EXPECT_EQ(last.roughness, 6);
  EXPECT_EQ(last.fadeInTime, 0);
  EXPECT_EQ(last.fadeOutTime, 1);
  scene().isWin = true;
  scene().CameraShaker(2, 6, 1);
  EXPECT_EQ(Shakes(), shakes + 1);
}

}  // namespace
