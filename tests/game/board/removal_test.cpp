// Match detection and the special a match makes, the removal pass with its cascade step and score, the entry
// of a removal by state, the shake pass, and the end of a removal with its sound, pop and score.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/Audio.h"
#include "engine/Skeleton.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/RemoveManage.h"
#include "game/gamedata/tables/DataGameObj.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;

// The test piece table with some cells changed: key -> {column, value}. Columns: 7 b_ByGroundRemove,
// 8 b_RemoveByGroundSkill, 9 b_RemoveBySkill, 10 i_Function, 11 s_NextLevelKey, 12 s_Anim.
using Patch = std::multimap<std::string, std::pair<size_t, std::string>>;

std::string PatchedTable(const Patch& patch) {
  std::istringstream in(testsupport::TestGameObjTable());
  std::string out, line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream row(line);
    while (std::getline(row, cell, ',')) cells.push_back(cell);
    if (line.back() == ',') cells.emplace_back();
    const auto [from, to] = patch.equal_range(cells.front());
    for (auto it = from; it != to; ++it) cells.at(it->second.first) = it->second.second;
    for (size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
    out += "\n";
  }
  return out;
}

// Side-hit flags for S1..S4 (b_ByGroundRemove, b_RemoveByGroundSkill): 11, 10, 01, 00. Y2 is a layered
// piece (Y1 when hit), YU6 a fish box whose next level is the last-fish box YU5; the bread maker and the
// hairball have their animations.
const Patch kRemovalPatch = {
    {"S1", {7, "1"}},
    {"S1", {8, "1"}},
    {"S2", {7, "1"}},
    {"S2", {8, "0"}},
    {"S3", {7, "0"}},
    {"S3", {8, "1"}},
    {"S4", {7, "0"}},
    {"S4", {8, "0"}},
    {"Y2", {11, "Y1"}},
    {"YU6", {11, "YU5"}},
    {"MB", {12, "GameScene/GameObj/Anim/Breadmaker/breadmaker"}},
    {"MQ", {12, "GameScene/GameObj/Anim/Hairball/hairball"}},
};

const char* Letter(SkillType t) {
  switch (t) {
    case SkillType::SkillF:
      return "F";
    case SkillType::SkillH:
      return "H";
    case SkillType::SkillV:
      return "V";
    case SkillType::SkillT:
      return "T";
    case SkillType::SkillC:
      return "C";
    default:
      return "?";
  }
}

// Shared by the removal tests: the pieces, the marks a check leaves and the sounds played.
template <class Base>
class RemovalFixture : public Base {
 protected:
  RemovalFixture() {
    if (DataGameObj::HasInstance()) throw std::logic_error("the piece table was read before the test could set it");
    this->eng().assets().RegisterText("Data/GameData/GameObj", PatchedTable(kRemovalPatch));
  }
  CandyObj& At(int r, int c) {
    auto* p = dynamic_cast<CandyObj*>(this->board().GetCandy(r, c));
    if (!p) throw std::logic_error("no piece at (" + std::to_string(r) + ", " + std::to_string(c) + ")");
    return *p;
  }
  // Rows top first: "." empty, "-" not marked, "x" marked for removal, or the letter of the special the piece
  // will turn into.
  std::string Marks() {
    std::string out;
    const GameManage& b = this->board();
    for (int r = b.CandyObjArray.rows() - 1; r >= 0; --r) {
      for (int c = 0; c < b.CandyObjArray.cols(); ++c) {
        const Candy* p = b.GetCandy(r, c);
        std::string m = !p ? "." : p->state == CandyState::WaitRemove ? "x" : "-";
        if (p && p->changeToSkillType != SkillType::None) m = Letter(p->changeToSkillType);
        out += (c ? " " : "") + m;
      }
      out += "\n";
    }
    return out;
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& r : this->eng().template System<engine::AudioMixer>().records())
      n += r.action == engine::AudioRecord::Action::Play && r.clip == "Audio/" + clip ? 1 : 0;
    return n;
  }
  // The timeline entries that name this text.
  std::vector<std::string> Seen(const std::string& what) {
    std::vector<std::string> out;
    for (const auto& e : this->timeline())
      if (e.what.find(what) != std::string::npos) out.push_back(e.what);
    return out;
  }
  double FirstTime(const std::string& what) {
    for (const auto& e : this->timeline())
      if (e.what == what) return e.time;
    return -1;
  }
  void Mark(Candy& c) { c.SetState(CandyState::WaitRemove); }
  // A direct hit, as the removal pass gives one.
  void Hit(int r, int c, int byCandyType = 0) {
    Mark(At(r, c));
    At(r, c).WaitRemove(false, byCandyType, 0.01f, false);
  }
  void Wait(double seconds) { this->RunUntil(this->eng().clock().time() + seconds); }
  // The end of a wave of hits on a hairball: its growth (0.5 s) has run out and the strawberry locks are released.
  void GrowthWave() {
    Wait(0.6);
    RemoveManage::Instance().checkStrawberryLock();
  }
  std::string Clip(CandyObj& piece) {
    engine::GameObject* anim = piece.Anim.get();
    auto* skeleton = anim ? anim->template GetComponent<engine::SkeletonAnimator>() : nullptr;
    return skeleton ? skeleton->currentClipName() : "(none)";
  }
  static std::string Norm(const std::string& s) { return Base::Normalise(s); }
};

using MatchTest = RemovalFixture<testsupport::ScriptedBoardFixture>;
using RemovalPassTest = RemovalFixture<testsupport::TurnLoopFixture>;

TEST_F(MatchTest, TheCheckedCandyCarriesTheSpecialItsRunsMake) {
  struct Case {
    const char* what;
    const char* obj;
    int row, col;
    bool automatic;
    const char* marks;
  };
  const Case cases[] = {
      {"horizontal four", "A A A A\nB C B C\n", 1, 1, false, "x V x x\n- - - -\n"},
      {"vertical four", "A B\nA C\nA B\nA C\n", 2, 0, false, "x -\nH -\nx -\nx -\n"},
      {"five", "A A A A A\n", 0, 2, false, "x x C x x\n"},
      {"L checked at its corner", "A B C\nA C B\nA A A\n", 0, 0, false, "x - -\nx - -\nT x x\n"},
      {"L checked at an arm's end: that run alone", "A B C\nA C B\nA A A\n", 0, 2, false, "- - -\n- - -\nx x x\n"},
      {"2x2 square", "A A B\nA A C\n", 0, 0, false, "x x -\nF x -\n"},
      {"square with a line touching it joins the block", "A A A\nA A C\n", 0, 0, false, "x x x\nF x -\n"},
      {"crossing fives: the horizontal run only", "C B A B C\nB C A C B\nA A A A A\nB C A C B\nC B A B C\n", 2, 2,
       false, "- - - - -\n- - - - -\nx x C x x\n- - - - -\n- - - - -\n"},
      // The group is visited from the top candy; the crossing is the first to give the strongest kind.
      {"automatic: the group's candy that decides", "B A B\nB A C\nA A A\n", 2, 1, true, "- x -\n- x -\nx T x\n"},
      {"automatic: a group of two does nothing", "A A B\nC B C\n", 1, 0, true, "- - -\n- - -\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardLayout layout;
    layout.obj = c.obj;
    Build(layout);
    RemoveManage::Instance().CheckObj(At(c.row, c.col), c.automatic);
    EXPECT_EQ(Marks(), Norm(c.marks));
  }
}

TEST_F(MatchTest, AGroupOfTwoBesideACandyThatIsNotIdleMakesNothing) {
  BoardLayout layout;
  layout.obj = "A A A B\n";
  Build(layout);
  At(0, 2).moveState = CandyMoveState::Move;
  RemoveManage::Instance().CheckObj(At(0, 0), true);
  EXPECT_EQ(Marks(), Norm("- - - -\n"));
  At(0, 2).moveState = CandyMoveState::None;
  RemoveManage::Instance().CheckObj(At(0, 0), true);
  EXPECT_EQ(Marks(), Norm("x x x -\n"));
}

TEST_F(MatchTest, ARunHoldingASpecialPutsTheNewSpecialOnAPlainNeighbourAndTheSpecialStays) {
  // Left of the special is another colour: the right neighbour comes before the one above.
  BoardLayout layout;
  layout.obj =
      "C A C B C\n"
      "B A#1#1 A A A\n"
      "A C C B C\n";
  Build(layout);
  Candy& special = At(1, 1);
  RemoveManage::Instance().CheckObj(special, false);
  EXPECT_EQ(Marks(), Norm("- - - - -\n- x V x x\n- - - - -\n"));
  EXPECT_FALSE(special.skillCompoundMove);  // it fires on removal instead of flying in
  EXPECT_TRUE(At(1, 3).skillCompoundMove);
  EXPECT_FALSE(At(1, 2).skillCompoundMove);

  // A plain run of three decided by a special takes the special's plain neighbour outside the run too.
  layout.obj =
      "A B\n"
      "A#1#1 A\n"
      "A C\n";
  Build(layout);
  RemoveManage::Instance().CheckObj(At(1, 0), false);
  EXPECT_EQ(Marks(), Norm("x -\nx x\nx -\n"));
}

TEST_F(MatchTest, OneCandyOnSpreadingJamGivesTheWholeMatchTheJamFlag) {
  BoardLayout layout;
  layout.obj = "B A A A C\nC B C B A\n";
  layout.down = ". . . D .\n. . . . .\n";
  Build(layout);
  RemoveManage::Instance().CheckObj(At(1, 1), false);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(At(1, c).isAffectD, c >= 1 && c <= 3) << c;
  // Ice spreads nothing.
  layout.down = ". . . ICE1 .\n. . . . .\n";
  Build(layout);
  RemoveManage::Instance().CheckObj(At(1, 1), false);
  for (int c = 0; c < 5; ++c) EXPECT_FALSE(At(1, c).isAffectD) << c;
}

TEST_F(MatchTest, CrossingFivesMakeOneBombFromTheHorizontalRunAndTheRestMatchOnTheirOwnLater) {
  BoardLayout layout;
  layout.obj =
      "B C A C B\n"
      "C B A B C\n"
      "B C A C B\n"
      "C B A B C\n"
      "A A A A A\n";
  Build(layout);
  RemoveManage& remove = RemoveManage::Instance();
  remove.CheckRemove();
  EXPECT_EQ(At(0, 0).nowSkillType, SkillType::SkillC);
  EXPECT_TRUE(At(1, 2).GetIsNone());
  Frame();
  // The vertical four that is left is a match of its own: a column special on its bottom candy.
  remove.CheckRemove();
  EXPECT_EQ(At(1, 2).nowSkillType, SkillType::SkillH);
  EXPECT_EQ(Print("obj"), Norm("B C . C B\nC B . B C\nB C . C B\nC B A#1#1 B C\nA . . . .\n"));
}

TEST_F(RemovalPassTest, ASwapPutsItsSpecialOnTheSwappedCandyAndThePassScoresTheStepOnce) {
  struct Case {
    const char* what;
    const char* obj;
    int row, col;
    engine::Vec2 drag;
    const char* after;
    int score;
    std::vector<std::vector<std::string>> refill = {};
  };
  // The board is printed settled: the pieces above the removed ones have fallen in and the columns refilled.
  const Case cases[] = {
      // The swap sets the step to 1; the pass raises it to 2 and scores 30 x 2.
      {"three", "C D C D\nA B A A\nD C D C\n", 1, 0, {60, 0}, "C A B A\nB D C D\nD C D C\n", 60},
      // The new special scores its kind x 1 as it turns, before the pass raises the step.
      {"horizontal four", "C D A D\nA A B A\nD C D C\n", 2, 2, {0, -60}, "A B B A\nC D A#1#2 D\nD C D C\n", 90 + 60},
      {"vertical four", "A C D\nA D C\nB A D\nA C B\n", 1, 1, {-60, 0}, "C C D\nD D C\nA B D\nA#1#1 C B\n", 90 + 60},
      {"L with the swapped candy at its corner",
       "A B C D\nA C D B\nB A A C\nA D B A\n",
       0,
       0,
       {0, 60},
       "B D C D\nA B C B\nA#1#3 C D C\nB D B A\n",
       120 + 60},
      // The refill leaves a move, so the settled board is not reshuffled.
      {"2x2", "A A C\nA B A\nC D C\n", 1, 2, {-60, 0}, "A C C\nC A#1#4 B\nC D C\n", 60 + 60, {{"C", "A"}, {"C"}}},
      // The colour bomb keeps its key and prints without a special code.
      {"five", "C D A D C\nA A B A A\nD C D C D\n", 2, 2, {0, -60}, "B A B B D\nC D A D C\nD C D C D\n", 300 + 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardLayout layout;
    layout.obj = c.obj;
    layout.refill = c.refill;
    StartAndWait(layout);
    GameScene& scene = *GameScene::Instance();
    scene.toScore = 0;
    Frame();
    const size_t mark = timeline().size();
    DragFrom(c.row, c.col, {c.drag});
    ReleaseAndSettle();
    EXPECT_EQ(Print("obj"), Norm(c.after));
    EXPECT_EQ(board().removeIndex, 2);
    EXPECT_EQ(scene.toScore, c.score);
    // Scored once, in one frame.
    std::vector<std::string> scores;
    for (size_t i = mark; i < timeline().size(); ++i)
      if (timeline()[i].what.starts_with("score ")) scores.push_back(timeline()[i].what);
    EXPECT_EQ(scores, std::vector<std::string>{"score " + std::to_string(c.score)});
  }
}

TEST_F(MatchTest, TheWinPassStartsTheMarkedRemovalsWithoutAStepOrScore) {
  BoardLayout layout;
  layout.obj = "A B C\n";
  Build(layout);
  GameScene& scene = *GameScene::Instance();
  scene.toScore = 0;
  board().removeIndex = 4;
  Mark(At(0, 0));
  Mark(At(0, 2));
  RemoveManage::Instance().WinCheckRemove();
  EXPECT_EQ(Marks(), Norm("- - -\n"));
  EXPECT_EQ(At(0, 0).state, CandyState::RemoveEnd);
  EXPECT_EQ(At(0, 2).state, CandyState::RemoveEnd);
  EXPECT_EQ(At(0, 1).state, CandyState::None);
  EXPECT_EQ(board().removeIndex, 4);
  EXPECT_EQ(scene.toScore, 0);
}

TEST_F(MatchTest, WaitRemoveDropsARequestThatDoesNotFitTheStateAndALockSpendsIt) {
  struct Case {
    const char* what;
    CandyState state;
    bool lock;
    CandyState after;
  };
  const Case cases[] = {
      {"not marked", CandyState::None, false, CandyState::None},
      {"being removed", CandyState::Remove, false, CandyState::Remove},
      {"removal ended", CandyState::RemoveEnd, false, CandyState::RemoveEnd},
      {"locked", CandyState::WaitRemove, true, CandyState::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardLayout layout;
    layout.obj = "A B\n";
    Build(layout);
    CandyObj& piece = At(0, 0);
    piece.state = c.state;
    piece.isLock = c.lock;
    piece.WaitRemove(false, 0, 0.01f, true);
    EXPECT_EQ(piece.state, c.after);
    EXPECT_EQ(board().GetCandy(0, 0), &piece);
    EXPECT_EQ(piece.isAffectD, !c.lock && c.state != CandyState::RemoveEnd);
    RunUntil(eng().clock().time() + 0.5);
    EXPECT_EQ(board().GetCandy(0, 0), &piece);
  }
}

TEST_F(MatchTest, ACandyPopsBeforeItGoesAndAFiredSpecialGoesAtOnceScoringItsStep) {
  BoardLayout layout;
  layout.obj = "A#1#2 B A\n";
  Build(layout);
  GameScene& scene = *GameScene::Instance();
  scene.toScore = 0;
  board().removeIndex = 3;
  // The plain candy: scored by the removal pass, not here; it stays for its pop.
  Mark(At(0, 2));
  At(0, 2).WaitRemove(false, 0, 0.01f, false);
  EXPECT_EQ(At(0, 2).state, CandyState::RemoveEnd);
  EXPECT_EQ(scene.toScore, 0);
  // The special fires, leaves as a piece without a special, and scores 30 x the step.
  Mark(At(0, 0));
  At(0, 0).WaitRemove(false, 0, 0.01f, false);
  EXPECT_EQ(At(0, 0).state, CandyState::SkilRemove);
  RunUntil(eng().clock().time() + 0.3);
  EXPECT_EQ(board().GetCandy(0, 0), nullptr);
  EXPECT_EQ(board().GetCandy(0, 2), nullptr);
  EXPECT_EQ(scene.toScore, 90);
  EXPECT_EQ(Seen("A (0, 0)"), (std::vector<std::string>{"A (0, 0) None", "A (0, 0) gone"}));
  // The candy's pop: it was in RemoveEnd for more than one frame.
  ASSERT_EQ(Seen("A (0, 2)").size(), 3u);
  EXPECT_GT(FirstTime("A (0, 2) gone") - FirstTime("A (0, 2) RemoveEnd"), 0.08);
}

TEST_F(MatchTest, ADelayedRemovalEndsWithThePiecesUseOfThePool) {
  BoardLayout layout;
  layout.obj = "A\n";
  Build(layout);
  CandyObj& piece = At(0, 0);
  Mark(piece);
  piece.WaitRemove(true, 0, 0.5f, false);
  Wait(0.2);
  GameScene::DestroyCandyObject(piece, 0);
  // The level is built again and takes the parked piece: the old removal does not reach it.
  Build(layout);
  ASSERT_EQ(&At(0, 0), &piece);
  Wait(0.6);
  EXPECT_EQ(board().GetCandy(0, 0), &piece);
  EXPECT_EQ(piece.state, CandyState::None);
}

TEST_F(MatchTest, TheCascadeSoundFollowsTheStepAndPastTwelveStartsAgain) {
  struct Case {
    int index;
    const char* clip;
    int after;
  };
  const Case cases[] = {{1, "combo_sound1", 1}, {12, "combo_sound12", 12}, {13, "combo_sound12", 1}};
  BoardLayout layout;
  layout.obj = "A\n";
  Build(layout);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    board().removeIndex = c.index;
    const int before = Played(c.clip);
    At(0, 0).PlayRemoveSound();
    EXPECT_EQ(Played(c.clip), before + 1);
    EXPECT_EQ(board().removeIndex, c.after);
    RunUntil(eng().clock().time() + 0.5);  // past the repeat guard
  }
  // A removal at step 13 scores at 13; the score factor is then back at 1.
  GameScene& scene = *GameScene::Instance();
  scene.toScore = 0;
  board().removeIndex = 13;
  At(0, 0).removeBySkil = SkillType::SkillH;
  At(0, 0).RemoveEnd(false, false);
  EXPECT_EQ(scene.toScore, 390);
  EXPECT_EQ(board().removeIndex, 1);
  scene.AddScore(SkillType::None, 0);
  EXPECT_EQ(scene.toScore, 420);
}

TEST_F(MatchTest, TwoShakingSpecialsFireOnTheSecondStillPass) {
  BoardLayout layout;
  layout.obj = "A#1#3 B C#1#4\n";
  Build(layout);
  for (int c : {0, 2}) {
    Mark(At(0, c));
    At(0, c).WaitRemove(false, At(0, c).candyType, 0.01f, false);
    EXPECT_EQ(At(0, c).state, CandyState::ShakeRemove);
    EXPECT_TRUE(At(0, c).onShaking);
  }
  // The L/T's first blast takes the piece between them; the shake pass waits for the board to be still.
  RemoveManage& remove = RemoveManage::Instance();
  remove.ChckShakeRemove();
  remove.ChckShakeRemove();
  EXPECT_EQ(At(0, 0).state, CandyState::ShakeRemove);
  RunUntil(eng().clock().time() + 0.3);
  EXPECT_EQ(Print("obj"), Norm("A#1#3 . C#1#4\n"));
  remove.ChckShakeRemove();
  EXPECT_EQ(At(0, 0).state, CandyState::ShakeRemove);
  EXPECT_EQ(At(0, 2).state, CandyState::ShakeRemove);
  remove.ChckShakeRemove();
  EXPECT_EQ(At(0, 0).state, CandyState::SkilRemove);
  EXPECT_EQ(At(0, 2).state, CandyState::SkilRemove);
  RunUntil(eng().clock().time() + 0.5);
  EXPECT_EQ(Print("obj"), Norm(". . .\n"));
}

// --- hits on covers, side hits and the rules by kind ---

TEST_F(MatchTest, UnderACoverTheCoverTakesTheHitAndThePieceStaysLocked) {
  RemoveManage& remove = RemoveManage::Instance();
  BoardLayout layout;
  // A plain candy under jelly in a match: ice under it and the biscuit above it are not hit.
  layout.obj = "S1 C B\nA A A\n";
  layout.top = ". . .\nA2 . .\n";
  layout.down = ". . .\nICE2 . .\n";
  Build(layout);
  Candy& covered = At(0, 0);
  remove.CheckRemove();
  EXPECT_EQ(Print("top"), Norm("N N N\nA1 N N\n"));
  EXPECT_EQ(Print("down"), Norm("N N N\nICE2 N N\n"));
  EXPECT_EQ(board().GetCandy(0, 0), &covered);
  EXPECT_EQ(covered.state, CandyState::None);
  EXPECT_TRUE(covered.isLock);
  EXPECT_EQ(At(1, 0).key, "S1");
  EXPECT_EQ(At(1, 0).state, CandyState::None);
  // The next pass ends the lock.
  remove.CheckRemove();
  EXPECT_FALSE(covered.isLock);

  // A covered special does not fire and stops shaking.
  layout.obj = "C B C\nA#1#2 A A\n";
  Build(layout);
  At(0, 0).onShaking = true;
  remove.CheckRemove();
  EXPECT_EQ(At(0, 0).state, CandyState::None);
  EXPECT_EQ(At(0, 0).nowSkillType, SkillType::SkillV);
  EXPECT_FALSE(At(0, 0).onShaking);
  EXPECT_EQ(Print("top"), Norm("N N N\nA1 N N\n"));

  // A covered candy that the match turns special still turns; the ice under it stays.
  layout.obj = "C B C B\nA A A A\n";
  layout.top = ". . . .\nA2 . . .\n";
  layout.down = ". . . .\nICE2 . . .\n";
  Build(layout);
  remove.CheckRemove();
  EXPECT_EQ(At(0, 0).nowSkillType, SkillType::SkillV);
  EXPECT_EQ(At(0, 0).state, CandyState::None);
  EXPECT_EQ(Print("top"), Norm("N N N N\nA1 N N N\n"));
  EXPECT_EQ(Print("down"), Norm("N N N N\nICE2 N N N\n"));
}

TEST_F(MatchTest, ASideHitRemovesAPieceByItsFlagsAndTheCauseOfItsNeighboursRemoval) {
  struct Case {
    const char* piece;  // S1..S4: b_ByGroundRemove and b_RemoveByGroundSkill 11, 10, 01, 00
    SkillType cause;
    bool hit;
  };
  using S = SkillType;
  const Case cases[] = {
      {"S1", S::None, true},   {"S1", S::SkillC, true},  {"S1", S::SkillH, true},  {"S2", S::None, true},
      {"S2", S::SkillC, true}, {"S2", S::SkillV, false}, {"S3", S::None, false},   {"S3", S::SkillC, true},
      {"S3", S::SkillH, true}, {"S4", S::None, false},   {"S4", S::SkillC, false}, {"S4", S::SkillF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.piece) + " by " + SkillTypeName(c.cause));
    BoardLayout layout;
    layout.obj = std::string("A ") + c.piece + "\n";
    Build(layout);
    At(0, 0).removeBySkil = c.cause;
    At(0, 0).CheckOtherRemove();
    EXPECT_EQ(board().GetCandy(0, 1) == nullptr, c.hit);
  }
  // Under a cover the cover takes a side hit when its row lets one through; the piece is never hit.
  for (const char* cover : {"A2", "B"}) {
    SCOPED_TRACE(cover);
    BoardLayout layout;
    layout.obj = "A S1\n";
    layout.top = std::string(". ") + cover + "\n";
    Build(layout);
    At(0, 0).CheckOtherRemove();
    ASSERT_NE(board().GetCandy(0, 1), nullptr);
    EXPECT_EQ(Print("top"), Norm(std::string("N ") + (std::string(cover) == "A2" ? "A1" : "B") + "\n"));
    EXPECT_EQ(At(0, 1).isLock, std::string(cover) == "A2");
  }
}

TEST_F(MatchTest, ALayeredPieceBetweenTwoMatchesOfOnePassChangesLevelOnce) {
  BoardLayout layout;
  layout.obj = "A A A\nC Y2 D\nB B B\n";
  Build(layout);
  RemoveManage& remove = RemoveManage::Instance();
  remove.CheckRemove();
  EXPECT_EQ(At(1, 1).key, "Y1");
  EXPECT_EQ(At(1, 1).state, CandyState::None);
  // A later wave removes it.
  Wait(0.3);
  remove.checkStrawberryLock();
  remove.CheckRemove();
  Hit(1, 1);
  EXPECT_EQ(board().GetCandy(1, 1), nullptr);
}

TEST_F(MatchTest, ARemovedTargetPieceCountsOnlyOnItsLevelTypeAndTheLastOneLocksTheSwaps) {
  for (int levelType : {5, 4}) {
    SCOPED_TRACE(levelType);
    BoardLayout layout;
    layout.obj = "S1 S1 S2\n";
    layout.levelType = levelType;
    layout.target = {"S1", 2};
    Build(layout);
    GameScene& scene = *GameScene::Instance();
    scene.target = {"S1", 2};
    scene.iTargetNum = scene.iTargetMoveNum = 0;
    scene.iTargetMaxCount = 2;
    CandyChange::bLockChange() = false;
    board().bCheckCreateTarget = false;
    const int sounds = Played("obj_animal_out");
    Hit(0, 2);
    Hit(0, 0);
    EXPECT_EQ(scene.iTargetNum, levelType == 5 ? 1 : 0);
    EXPECT_FALSE(CandyChange::bLockChange());
    Hit(0, 1);
    EXPECT_EQ(scene.iTargetNum, levelType == 5 ? 2 : 0);
    EXPECT_EQ(CandyChange::bLockChange(), levelType == 5);
    EXPECT_EQ(Played("obj_animal_out") - sounds, levelType == 5 ? 1 : 0);  // the second within the repeat guard
    EXPECT_EQ(board().bCheckCreateTarget, levelType == 5);
  }
}

TEST_F(MatchTest, OnATypeElevenLevelTheTargetCandyIsTheTargetNumberMinusOne) {
  BoardLayout layout;
  layout.obj = "C D\n";
  layout.levelType = 11;
  layout.target = {"CANDY_3", 5};
  Build(layout);
  GameScene& scene = *GameScene::Instance();
  scene.target = LevelManage::Instance().target;
  scene.iTargetMaxCount = 5;
  Hit(0, 1);  // type 3
  Wait(0.2);
  EXPECT_EQ(scene.iTargetNum, 0);
  Hit(0, 0);  // type 2
  Wait(0.2);
  EXPECT_EQ(scene.iTargetNum, 1);
  EXPECT_EQ(scene.targetIcons, std::vector<std::string>{"GameScene/GameObj/Element/Candy/candy_3"});
}

TEST_F(MatchTest, AFishBoxThatReleasedAFishIgnoresHitsForThreeQuartersOfASecond) {
  BoardLayout layout;
  layout.obj = "YU6\n";
  layout.levelType = 7;
  Build(layout);
  Hit(0, 0);
  EXPECT_EQ(At(0, 0).key, "YU5");
  EXPECT_TRUE(At(0, 0).bFishLock);
  // The removal pass would end the level change's lock and the wave its strawberry lock.
  Wait(0.5);
  At(0, 0).isLock = false;
  At(0, 0).bStrawberryLock = false;
  Hit(0, 0);
  EXPECT_EQ(At(0, 0).key, "YU5");
  EXPECT_EQ(At(0, 0).state, CandyState::None);
  Wait(0.3);
  EXPECT_FALSE(At(0, 0).bFishLock);
  Hit(0, 0);
  EXPECT_EQ(At(0, 0).state, CandyState::Remove);
}

TEST_F(MatchTest, TheLastFishIsCountedAtOnceAndItsBoxLeavesLaterByItsFunction) {
  struct Case {
    const char* key;
    int counted;
    double hidden, gone;  // after the hit
  };
  const Case cases[] = {{"YU5", 1, 0.3, 0.6}, {"YU1", 0, 0, 0.45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BoardLayout layout;
    layout.obj = std::string(c.key) + " A\n";
    layout.levelType = 7;
    layout.target = {"YU5", 5};
    Build(layout);
    GameScene& scene = *GameScene::Instance();
    scene.iTargetNum = scene.iTargetMoveNum = 0;
    scene.iTargetMaxCount = 5;
    CandyObj& box = At(0, 0);
    const double t0 = eng().clock().time();
    Hit(0, 0);
    EXPECT_EQ(scene.iTargetNum, c.counted);
    while (board().GetCandy(0, 0) && box.candySprite->enabled()) Frame();
    EXPECT_NEAR(eng().clock().time() - t0, c.hidden, 1.0 / 60);
    while (board().GetCandy(0, 0)) Frame();
    EXPECT_NEAR(eng().clock().time() - t0, c.gone, 1.0 / 60);
  }
}

TEST_F(MatchTest, TheBreadMakerBakesOnEverySecondHitAndStays) {
  BoardLayout layout;
  layout.obj = "MB\n";
  layout.levelType = 8;
  layout.target = {"MB", 10};
  Build(layout);
  GameScene& scene = *GameScene::Instance();
  scene.iTargetMaxCount = 10;
  RemoveManage& remove = RemoveManage::Instance();
  const int toasts = Played("obj_toaster");
  for (int hit = 1; hit <= 6; ++hit) {
    SCOPED_TRACE(hit);
    Hit(0, 0);
    EXPECT_EQ(Clip(At(0, 0)), hit % 2 ? "breadmaker_01" : "breadmaker_02");
    // A second hit in the same wave does nothing.
    Hit(0, 0);
    EXPECT_EQ(scene.iTargetNum, hit / 2);
    EXPECT_EQ(Played("obj_toaster") - toasts, hit / 2);
    EXPECT_EQ(At(0, 0).state, CandyState::None);
    Wait(0.35);
    remove.checkStrawberryLock();
  }
}

TEST_F(MatchTest, EveryCakePartTakesAStrawberryAndTheEighthHitRemovesTheWholeCake) {
  BoardLayout layout;
  layout.obj = "CM CM#2 A\nCM#3 CM#4 B\n";
  layout.levelType = 6;
  layout.target = {"CM", 8};
  Build(layout);
  GameScene& scene = *GameScene::Instance();
  scene.iTargetMaxCount = 8;
  CandyObj& topLeft = At(1, 0);
  const std::pair<int, int> parts[] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
  for (int hit = 1; hit <= 7; ++hit) {
    const auto [r, c] = parts[static_cast<size_t>(hit % 4)];
    Hit(r, c);
    EXPECT_EQ(topLeft.strawberryNum, 8 - hit);
    EXPECT_EQ(scene.iTargetNum, hit);
    EXPECT_EQ(Print("obj"), Norm("CM CM#2 A\nCM#3 CM#4 B\n")) << hit;
  }
  Hit(0, 1);
  EXPECT_EQ(scene.iTargetNum, 8);
  EXPECT_EQ(Print("obj"), Norm(". . A\n. . B\n"));
}

TEST_F(MatchTest, TheHairballBurstsAtTheEndOfTheGrowthOfTheThirdIdleHitAndIsBackAtSizeOne) {
  eng().CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
  GameSceneFX& fx = *GameSceneFX::Instance();
  BoardLayout layout;
  layout.obj = "MQ\n";
  Build(layout);
  CandyObj& ball = At(0, 0);
  RemoveManage& remove = RemoveManage::Instance();
  Hit(0, 0, 2);
  EXPECT_EQ(ball.mqLevel, 2);
  EXPECT_EQ(Clip(ball), "fx_moqiu_02");
  Wait(0.2);
  remove.checkStrawberryLock();  // held while the ball grows
  EXPECT_TRUE(ball.bStrawberryLock);
  Hit(0, 0, 3);  // during the growth: lost
  GrowthWave();
  EXPECT_EQ(ball.mqLevel, 2);
  EXPECT_EQ(Clip(ball), "fx_moqiu_02_static");
  EXPECT_EQ(ball.state, CandyState::None);
  Hit(0, 0, 2);
  GrowthWave();
  EXPECT_EQ(ball.mqLevel, 3);
  EXPECT_FALSE(fx.isUsingMQ);
  Hit(0, 0, 4);
  EXPECT_TRUE(fx.isUsingMQ);
  EXPECT_EQ(ball.mqLevel, 4);
  GrowthWave();
  Wait(0.35);  // the burst of a board without that colour ends 0.31 s after the growth
  EXPECT_EQ(ball.mqLevel, 1);
  EXPECT_EQ(ball.iByCandyType, 4);
  EXPECT_FALSE(fx.isUsingMQ);
  EXPECT_EQ(Clip(ball), "fx_moqiu_01_static");
  EXPECT_EQ(board().GetCandy(0, 0), &ball);
}

TEST_F(MatchTest, AHitLostDuringTheLastGrowthStillLetsTheBallBurstAndFreesTheOtherHairballs) {
  eng().CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
  GameSceneFX& fx = *GameSceneFX::Instance();
  BoardLayout layout;
  layout.obj = "MQ MQ\n";
  Build(layout);
  CandyObj& ball = At(0, 0);
  for (int hit = 0; hit < 2; ++hit) {
    Hit(0, 0, 2);
    GrowthWave();
  }
  ASSERT_EQ(ball.mqLevel, 3);
  Hit(0, 0, 2);
  ASSERT_TRUE(fx.isUsingMQ);
  Wait(0.2);
  Hit(0, 0, 3);  // during the last growth: lost
  EXPECT_EQ(ball.mqLevel, 4);
  GrowthWave();
  Wait(0.35);  // the burst ends 0.31 s after the growth
  EXPECT_EQ(ball.mqLevel, 1);
  EXPECT_FALSE(fx.isUsingMQ);
  Hit(0, 1, 2);  // the other hairball takes hits again
  EXPECT_EQ(At(0, 1).mqLevel, 2);
}

TEST_F(MatchTest, AHairballHitDuringItsOwnBurstEndsThatGrowthAfterTheBurst) {
  // Without the level scene's effect controller no flag holds the hits of a burst back, so a hit during the
  // ball's own burst makes it grow; the burst's end must not cut that growth short, or the ball stays in
  // Remove and the board never rests.
  BoardLayout layout;
  layout.obj = "MQ\n";
  Build(layout);
  ASSERT_NE(GameSceneFX::Instance(), nullptr);
  eng().Destroy(GameSceneFX::Instance()->gameObject());
  CandyObj& ball = At(0, 0);
  for (int hit = 0; hit < 3; ++hit) {
    Hit(0, 0, 2);
    GrowthWave();
  }
  ASSERT_EQ(GameSceneFX::Instance(), nullptr);
  ASSERT_EQ(ball.mqLevel, 1);  // bursting: its end comes 0.31 s after the growth's
  Hit(0, 0, 3);
  ASSERT_EQ(ball.mqLevel, 2);
  Wait(0.3);  // the burst ends during this growth
  EXPECT_EQ(Clip(ball), "fx_moqiu_02");
  GrowthWave();
  EXPECT_EQ(ball.state, CandyState::None);
  EXPECT_TRUE(ball.isAddMQEnd);
  EXPECT_EQ(Clip(ball), "fx_moqiu_02_static");
  Hit(0, 0, 2);  // and it grows on from there
  EXPECT_EQ(ball.mqLevel, 3);
}

TEST_F(MatchTest, AHitOnAFullPotRunsAlongTheJoinedPotsOfItsFamily) {
  BoardLayout layout;
  layout.obj = "SJ1 SJ2\nSJ5 SJ6\n";
  Build(layout);
  Frame();
  const double t0 = eng().clock().time();
  Hit(0, 0);
  EXPECT_EQ(board().GetCandy(0, 0), nullptr);
  Wait(0.3);
  EXPECT_NEAR(FirstTime("SJ1 (1, 0) gone") - t0, 0.05, 1.0 / 60);
  EXPECT_NEAR(FirstTime("SJ2 (1, 1) gone") - t0, 0.10, 1.0 / 60);
  EXPECT_EQ(Print("obj"), Norm(". .\n. SJ6\n"));
  EXPECT_EQ(At(0, 1).state, CandyState::None);
}

}  // namespace
