// The merge of two specials swapped together on the level scene: the draw-back and crash into the dragged
// piece's cell, the hand-over of the combination and the board hold, the looks kept and hidden, and the
// colour bomb handed straight to removal.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Render.h"
#include "game/board/Candy.h"
#include "game/board/CandyGameManage.h"
#include "game/level/GameScene.h"
#include "tests/game/board/HitRecorder.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;
using testsupport::HitRecord;
using testsupport::PlainColour;

constexpr float kEps = 1e-4f;
constexpr double kFrame = 1.0 / 60.0;

// The plain colour of the cell with a preset special (1 row, 2 column, 3 L/T, 4 square).
std::string SpecialAt(int row, int col, int skill) { return PlainColour(row, col) + "#1#" + std::to_string(skill); }

class PairsTest : public testsupport::TurnLoopFixture {
 protected:
  PairsTest() {
    testsupport::RegisterRecordingCandyTemplate(eng().assets());
    EngineLocal<testsupport::HitSink>().sink = [this](const HitRecord& h) { hits.push_back(h); };
  }
  ~PairsTest() override { EngineLocal<testsupport::HitSink>().sink = nullptr; }

  CandyGameManage& Start(const std::map<std::pair<int, int>, std::string>& codes, const std::string& top = "") {
    BoardLayout layout;
    layout.obj = testsupport::PlainBoard(5, codes);
    layout.top = top;
    CandyGameManage& l = StartAndWait(layout);
    hits.clear();
    return l;
  }
  Candy& P(int r, int c) { return *board().GetCandy(r, c); }
  const HitRecord* HitOf(const Candy& c) const {
    for (const HitRecord& h : hits)
      if (h.piece.get() == &c) return &h;
    return nullptr;
  }
  double now() { return eng().clock().time(); }
  static float SkillScale(const Candy& c) { return c.candySkillSprite->transform().localScale().x; }

  std::vector<HitRecord> hits;
};

TEST_F(PairsTest, EachMergeHandsTheCombinationToTheDraggedPieceAfterItsWaitAndHoldsTheBoard) {
  using Hook = void (CandyGameManage::*)(Candy*, Candy*);
  const struct {
    const char* what;
    Hook hook;
    std::map<std::pair<int, int>, std::string> codes;
    std::pair<int, int> partner;  // candy1 is at (2, 2)
    SkillType combination;
    double handOver, hold;
    int direction;  // removeTypeByCC handed over, 0: not read
  } cases[] = {
      {"line + line",
       &CandyGameManage::RemoveHV,
       {{{2, 2}, SpecialAt(2, 2, 1)}, {{2, 1}, SpecialAt(2, 1, 2)}},
       {2, 1},
       SkillType::Skill_HV,
       0.62,
       0.72,
       0},
      {"line + L/T",
       &CandyGameManage::Remove3HV,
       {{{2, 2}, SpecialAt(2, 2, 3)}, {{2, 1}, SpecialAt(2, 1, 1)}},
       {2, 1},
       SkillType::Skill_3_HV,
       0.87,
       0.97,
       0},
      {"row line + square",
       &CandyGameManage::Remove3H,
       {{{2, 2}, SpecialAt(2, 2, 4)}, {{2, 1}, SpecialAt(2, 1, 1)}},
       {2, 1},
       SkillType::Skill_3_H,
       0.62,
       0.72,
       0},
      {"square + L/T",
       &CandyGameManage::RemoveFT,
       {{{2, 2}, SpecialAt(2, 2, 3)}, {{1, 2}, SpecialAt(1, 2, 4)}},
       {1, 2},
       SkillType::Skill_F_T,
       0.62,
       0.72,
       0},
      {"two squares",
       &CandyGameManage::RemoveFF,
       {{{2, 2}, SpecialAt(2, 2, 4)}, {{2, 3}, SpecialAt(2, 3, 4)}},
       {2, 3},
       SkillType::Skill_F_F,
       0.62,
       0.72,
       0},
      {"two bombs, candy2 above",
       &CandyGameManage::RemoveCC,
       {{{2, 2}, "G"}, {{3, 2}, "G"}},
       {3, 2},
       SkillType::Skill_C_C,
       1.12,
       1.52,
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CandyGameManage& l = Start(c.codes);
    Candy& candy1 = P(2, 2);
    Candy& candy2 = P(c.partner.first, c.partner.second);
    const double t0 = now();
    (l.*c.hook)(&candy1, &candy2);
    EXPECT_NEAR(l.delayTime, t0 + c.hold, kEps);
    RunUntil(t0 + 0.15);
    EXPECT_EQ(candy1.moveState, CandyMoveState::Move);
    EXPECT_EQ(candy2.moveState, CandyMoveState::Move);
    RunUntil(t0 + c.handOver - kFrame);
    EXPECT_EQ(HitOf(candy1), nullptr);
    EXPECT_NE(candy1.nowSkillType, c.combination);
    RunUntil(t0 + c.handOver + kFrame);
    const HitRecord* h = HitOf(candy1);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->time, t0 + c.handOver, kFrame + kEps);
    EXPECT_FALSE(h->delayRemove);
    EXPECT_NEAR(h->delay, 0.01f, kEps);
    EXPECT_EQ(h->byCandyType, candy1.candyType);
    EXPECT_EQ(h->nowSkillType, c.combination);
    EXPECT_EQ(h->state, CandyState::WaitRemove);
    if (c.direction) {
      EXPECT_EQ(l.removeTypeByCC, c.direction);
      EXPECT_EQ(candy1.removeTypeByCC, c.direction);
    }
    // candy2 is a plain piece of its colour again, in candy1's place, and leaves without the pop; the
    // combination may take it, but the merge hands nothing to its removal.
    EXPECT_EQ(candy2.nowSkillType, SkillType::None);
    EXPECT_FALSE(candy2.isRemoveScale);
    EXPECT_EQ(candy2.moveState, CandyMoveState::None);
    const HitRecord* h2 = HitOf(candy2);
    if (h2) {
      EXPECT_GT(h2, h);
    }
    const engine::Vec3 at2 = h2 ? h2->localPosition : candy2.transform().localPosition();
    EXPECT_NEAR(at2.x, h->localPosition.x, kEps);
    EXPECT_NEAR(at2.y, h->localPosition.y, kEps);
  }
}

TEST_F(PairsTest, ALineDraggedRightDrawsBackFurtherRightWhileThePartnerDrawsBackLeft) {
  CandyGameManage& l = Start({{{2, 2}, SpecialAt(2, 2, 1)}, {{2, 1}, SpecialAt(2, 1, 1)}});
  // The drag went right: candy1 now stands in the right-hand cell.
  Candy& candy1 = P(2, 2);
  Candy& candy2 = P(2, 1);
  const float right = GameManage::GetPositionByRowCol(2, 2).x;
  const float left = GameManage::GetPositionByRowCol(2, 1).x;
  const double t0 = now();
  l.RemoveHV(&candy1, &candy2);
  float most1 = right, least2 = left;
  while (now() < t0 + 0.6) {
    Frame();
    most1 = std::max(most1, candy1.transform().localPosition().x);
    least2 = std::min(least2, candy2.transform().localPosition().x);
  }
  EXPECT_NEAR(most1, right + 0.86f, 0.03f);
  EXPECT_NEAR(least2, left - 0.2f, 0.03f);
  EXPECT_NEAR(candy1.transform().localPosition().x, right, kEps);
  EXPECT_NEAR(candy2.transform().localPosition().x, right, kEps);
  EXPECT_NEAR(l.move1.x, right + 0.86f, kEps);
  EXPECT_NEAR(l.move2.x, left - 0.2f, kEps);
}

TEST_F(PairsTest, SquareOrLTWithLTKeepTheDraggedPiecesLookUntilTheHandOver) {
  using Hook = void (CandyGameManage::*)(Candy*, Candy*);
  const struct {
    const char* what;
    Hook hook;
    int skill1, skill2;
    float candy1Look;
  } cases[] = {
      {"square + L/T", &CandyGameManage::RemoveFT, 4, 3, 1},
      {"L/T + L/T", &CandyGameManage::RemoveTT, 3, 3, 1},
      {"line + line", &CandyGameManage::RemoveHV, 1, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CandyGameManage& l = Start({{{2, 2}, SpecialAt(2, 2, c.skill1)}, {{2, 1}, SpecialAt(2, 1, c.skill2)}});
    Candy& candy1 = P(2, 2);
    Candy& candy2 = P(2, 1);
    const double t0 = now();
    (l.*c.hook)(&candy1, &candy2);
    RunUntil(t0 + 0.45 + 2 * kFrame);
    EXPECT_NEAR(SkillScale(candy1), c.candy1Look, kEps);
    EXPECT_NEAR(SkillScale(candy2), 0, kEps);
    if (c.candy1Look == 1) {
      EXPECT_NEAR(candy1.transform().localScale().x, 1, kEps);
    }
    RunUntil(t0 + 0.7);
  }
}

TEST_F(PairsTest, LineWithLTClearsThePlainPiecesAroundTheDraggedPieceAsTheMergeStarts) {
  // A net over (3, 3) (it takes no hits from beside): covered pieces stay.
  CandyGameManage& l = Start({{{2, 2}, SpecialAt(2, 2, 3)}, {{2, 1}, SpecialAt(2, 1, 1)}},
                             ". . . . .\n"
                             ". . . B .\n"
                             ". . . . .\n"
                             ". . . . .\n"
                             ". . . . .\n");
  Candy& candy1 = P(2, 2);
  Candy& candy2 = P(2, 1);
  const double t0 = now();
  l.Remove3HV(&candy1, &candy2);
  int taken = 0;
  for (const HitRecord& h : hits) {
    // Hits of other kinds are those of the removals that follow.
    if (h.time != t0 || h.removeBySkil != SkillType::Skill_3_HV) continue;
    EXPECT_FALSE(h.delayRemove);
    EXPECT_EQ(h.byCandyType, candy1.candyType);
    EXPECT_NE(h.piece.get(), &candy2);
    EXPECT_FALSE(h.row == 3 && h.col == 3);
    ++taken;
  }
  EXPECT_EQ(taken, 6);  // the 3x3 but the pair and the covered piece
}

TEST_F(PairsTest, ABombWithAnotherPieceWaitsAloneWithThatPiecesColourAndKind) {
  for (int skill : {0, 1}) {
    SCOPED_TRACE(skill ? "with a row line" : "with a plain piece");
    CandyGameManage& l = Start({{{2, 2}, "G"}, {{2, 1}, skill ? SpecialAt(2, 1, skill) : PlainColour(2, 1)}});
    Candy& bomb = P(2, 2);
    Candy& partner = P(2, 1);
    // The plain piece was dragged onto the bomb: candy1 is the partner.
    l.RemoveC(&partner, &bomb);
    EXPECT_EQ(bomb.removeCBySkil, skill ? SkillType::SkillH : SkillType::None);
    const HitRecord* h = HitOf(bomb);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->state, CandyState::WaitRemove);
    EXPECT_FALSE(h->delayRemove);
    EXPECT_EQ(h->byCandyType, partner.candyType);
    EXPECT_NEAR(h->delay, 0.01f, kEps);
    // The partner is the bomb's target at most, never handed to removal by the swap.
    if (const HitRecord* p = HitOf(partner)) {
      EXPECT_TRUE(p->delayRemove);
    }
    EXPECT_EQ(partner.nowSkillType, skill ? SkillType::SkillH : SkillType::None);
    EXPECT_EQ(partner.moveState, CandyMoveState::None);
  }
}

TEST_F(PairsTest, AMergeWhosePieceWentBackToItsPoolHandsNothingOver) {
  CandyGameManage& l = Start({{{2, 2}, SpecialAt(2, 2, 1)}, {{2, 1}, SpecialAt(2, 1, 2)}});
  Candy& candy1 = P(2, 2);
  Candy& candy2 = P(2, 1);
  const double t0 = now();
  l.RemoveHV(&candy1, &candy2);
  // The level is left: every piece goes back to its pool, and a new level takes them out again.
  l.ExitGame();
  RunUntil(t0 + 1.0);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PairsTest, ADragOfALineOntoALineEndsWithTheDraggedPieceCarryingThePair) {
  Start({{{2, 2}, SpecialAt(2, 2, 1)}, {{2, 1}, SpecialAt(2, 1, 1)}});
  Candy& dragged = P(2, 1);
  Candy& other = P(2, 2);
  DragFrom(2, 1, {{60, 0}});
  Release();
  for (int i = 0; i < 120 && !HitOf(dragged); ++i) Frame();
  ASSERT_NE(HitOf(dragged), nullptr);
  EXPECT_EQ(HitOf(dragged)->row, 2);
  EXPECT_EQ(HitOf(dragged)->col, 2);
  EXPECT_EQ(HitOf(dragged)->nowSkillType, SkillType::Skill_HV);
  EXPECT_EQ(other.nowSkillType, SkillType::None);
  EXPECT_FALSE(other.isRemoveScale);
}

}  // namespace
