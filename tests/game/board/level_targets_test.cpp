// The level target: set-up, the count at each target piece, the icon flights and the count and win at
// their landing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/Layers.h"
#include "game/level/GameScene.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Tests how a level target is counted, from the hit on a piece to the win. A hit raises iTargetNum
// and starts an icon, tracked by iTargetMoveNum; the number on screen and the win follow when the
// icon lands. Tests build a board, call the InitTarget method of its level type, hit pieces
// directly and then run frames until the icons are down. Several set the counters by hand after
// that set-up to start close to the goal.
class LevelTargetsTest : public testsupport::ScriptedBoardFixture {
 protected:
  GameScene& scene() { return *GameScene::Instance(); }
  // Throws on an empty cell or another piece type, so a wrong board ends the test with a message
  // instead of a null dereference.
  CandyObj& Piece(int r, int c) {
    auto* p = dynamic_cast<CandyObj*>(board().GetCandy(r, c));
    if (!p) throw std::logic_error("no piece");
    return *p;
  }
  // Counts over the whole record list, which also holds sounds from building the board. Callers
  // therefore take a count beforehand and compare with it.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& r : eng().System<engine::AudioMixer>().records())
      n += r.action == engine::AudioRecord::Action::Play && r.clip == "Audio/" + clip ? 1 : 0;
    return n;
  }
  // Folds the text and its visibility into one string, because a counter that has been switched
  // off may still hold an old number.
  std::string Shown() {
    engine::Text& text = *scene().targetNum;
    return text.gameObject().activeSelf() ? text.text() : "hidden";
  }
  // The icons flying now.
  std::vector<engine::GameObject*> Icons() {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : scene().TargetMoveParent->transform().children())
      if (t->gameObject().name() == "TargetObj") out.push_back(&t->gameObject());
    return out;
  }
  // Frames until no icon flies; the engine time of the last landing.
  double LandAll() {
    // Gives up after 600 frames, and the check below then fails instead of the test hanging. The
    // time is taken in the frame that brings the count to 0; the extra frame afterwards is not
    // part of it. With nothing in flight it returns the current time.
    double landed = eng().clock().time();
    for (int i = 0; i < 600 && scene().iTargetMoveNum > 0; ++i) {
      Frame();
      landed = eng().clock().time();
    }
    EXPECT_EQ(scene().iTargetMoveNum, 0);
    Frame();
    return landed;
  }
  // A level of one row of target pieces.
  void CountLevel(int levelType, const std::string& obj, LevelObject target) {
    BoardLayout layout;
    layout.obj = obj;
    layout.levelType = levelType;
    layout.target = target;
    Build(layout);
    // The swap lock is static and outlives a board, so a goal reached in an earlier level would
    // still hold it. It and isWin are cleared after Build, so that what a test sees afterwards
    // comes from its own hits.
    CandyChange::bLockChange() = false;
    scene().isWin = false;
  }
};

// The number shown is the cells still without D. With all four covered there is nothing to do, and
// set-up wins silently with the counter hidden. With one N left it shows 1, and covering that cell
// brings the win with its sound.
TEST_F(LevelTargetsTest, JamTargetCountsUncoveredCellsAndAFullyCoveredBoardWinsAtSetUpWithoutSound) {
  BoardLayout layout;
  layout.obj = "A B\nC D\n";
  layout.levelType = 1;
  layout.down = "D D\nD D\n";
  Build(layout);
  scene().isWin = false;
  const int reach = Played("target_reach");
  scene().InitTarget1();
  EXPECT_TRUE(scene().isWin);
  EXPECT_EQ(Played("target_reach"), reach);
  EXPECT_EQ(Shown(), "hidden");

  layout.down = "D N\nD D\n";
  Build(layout);
  scene().isWin = false;
  // The first half hid the counter, so it is switched on again before set-up is asked to show a
  // number.
  scene().targetNum->gameObject().SetActive(true);
  scene().InitTarget1();
  EXPECT_FALSE(scene().isWin);
  EXPECT_EQ(Shown(), "1");
  EXPECT_FALSE(scene().GetGameWinByChange());
  // Row 0 is the bottom row, so the N in the first line of the layout is cell (1, 1).
  DownManage::Instance().AffectD(1, 1);
  Frames(30);
  scene().RefreshTarget1(false);
  EXPECT_TRUE(scene().GetGameWinByChange());
  EXPECT_TRUE(scene().isWin);
  EXPECT_EQ(Shown(), "hidden");
  EXPECT_GT(Played("target_reach"), reach);
}

// Clearing the middle ice starts one icon, but the counter stays at 3 for the flight and drops to
// 2 at the landing. Two objects remain, so neither the early win check nor isWin may answer true.
TEST_F(LevelTargetsTest, ACollectedObjectStillCountsUntilItsIconLands) {
  BoardLayout layout;
  layout.obj = "A B C\n";
  layout.levelType = 2;
  layout.collect = "I1 I1 I1\n";
  layout.down = "ICE1 ICE1 ICE1\n";
  Build(layout);
  scene().InitTarget2();
  EXPECT_EQ(scene().iTargetMaxCount, 3);
  EXPECT_EQ(Shown(), "3");
  DownManage::CheckRemove(0, 1);
  EXPECT_EQ(scene().iTargetMoveNum, 1);
  ASSERT_EQ(Icons().size(), 1u);
  EXPECT_EQ(Icons()[0]->transform().localScale(), (engine::Vec3{1, 0.1f, 1}));
  EXPECT_EQ(Icons()[0]->transform().localRotationZ(), 0);
  Frames(20);
  EXPECT_EQ(Shown(), "3");
  EXPECT_FALSE(scene().GetGameWinByChange());
  LandAll();
  EXPECT_EQ(Shown(), "2");
  EXPECT_TRUE(Icons().empty());
  EXPECT_FALSE(scene().isWin);
}

// From 9 of 10, one hit meets the goal: swaps lock and GetGameWinByChange is true at once, while
// the counter still shows 1 and isWin waits for the landing.
TEST_F(LevelTargetsTest, TheGoalLocksSwapsAtTheHitAndTheWinComesOnceAtTheLandings) {
  CountLevel(5, "S1 S1 S1\n", {"S1", 10});
  scene().InitTarget5();
  EXPECT_EQ(Shown(), "10");
  // Set after InitTarget5, and followed by a refresh, so that the screen shows 10 - 9 = 1 before
  // the hit.
  scene().iTargetNum = 9;
  scene().RefreshTarget5(true);
  const int collected = CountLogged(" 收集  ");
  scene().CheckRemoveTarget5(Piece(0, 0));
  EXPECT_EQ(CountLogged(" 收集  "), collected + 1);
  EXPECT_TRUE(CandyChange::bLockChange());
  EXPECT_TRUE(scene().GetGameWinByChange());
  Frames(10);
  EXPECT_EQ(Shown(), "1");
  EXPECT_FALSE(scene().isWin);
  // Two more of one cascade overshoot the goal; every landing finds it met.
  scene().CheckRemoveTarget5(Piece(0, 1));
  scene().CheckRemoveTarget5(Piece(0, 2));
  EXPECT_EQ(scene().iTargetNum, 12);
  // The goal is met but its icons are still in the air. Running out of moves in that gap must not
  // count as a loss.
  scene().GameOver();
  EXPECT_FALSE(Logged("GameScene::GameOver(): out of moves"));
  LandAll();
  EXPECT_EQ(Shown(), "hidden");
  EXPECT_TRUE(scene().isWin);
  // Three icons land with the goal already met, at 12 of 10, yet the win may run only once.
  EXPECT_EQ(CountLogged("GameScene::GameWin()"), 1);
}

// Bread hit at 5 of 5 adds nothing: no count, no icon and no sound. The strawberry half checks
// that the object handed over is destroyed while its icon flies on without it.
TEST_F(LevelTargetsTest, BreadAfterTheGoalIsIgnoredAndAStrawberryFliesFromWhereItWas) {
  CountLevel(8, "MB A\n", {"MB", 5});
  scene().InitTarget8();
  scene().iTargetNum = 5;
  const int sounds = Played("obj_bread_out");
  scene().CheckRemoveTarget8(Piece(0, 0));
  EXPECT_EQ(scene().iTargetNum, 5);
  EXPECT_EQ(scene().iTargetMoveNum, 0);
  EXPECT_TRUE(Icons().empty());
  EXPECT_EQ(Played("obj_bread_out"), sounds);

  CountLevel(6, "A B\n", {"CM", 3});
  scene().InitTarget6();
  engine::GameObject& berry = eng().CreateObject("strawberry");
  berry.transform().SetPosition({0.5f, 0.5f, 0});
  // A handle turns false once its object is destroyed. The plain reference must not be used after
  // RemoveTarget6 and a frame.
  auto held = engine::Handle<engine::GameObject>(&berry);
  scene().RemoveTarget6(berry);
  Frame();
  EXPECT_FALSE(held);
  EXPECT_EQ(scene().iTargetNum, 1);
  EXPECT_EQ(Icons().size(), 1u);
}

// iTargetNum already includes the two icons in flight, so 8 - 3 = 5 fish are still needed. Taking
// the flying ones off again would give 3.
TEST_F(LevelTargetsTest, FishStillNeededSubtractTheIconsInFlightOnce) {
  CountLevel(7, "YU5 A\n", {"YU5", 8});
  scene().InitTarget7();
  scene().iTargetNum = 3;
  scene().iTargetMoveNum = 2;
  EXPECT_EQ(scene().GetTarget7Num(), 5);
}

TEST_F(LevelTargetsTest, ATargetPieceBelowTheRowFliesItsIconLaterAndTheLastOneAsksTheRefillForAnother) {
  BoardLayout layout;
  layout.obj = "A B\nH A\n";
  layout.levelType = 4;
  layout.target = {"H", 3};
  layout.downCollectIndex = 1;
  Build(layout);
  scene().InitTarget4();
  // Zeroed after set-up, so the 1 at the end can only come from this piece being collected.
  board().iCreateTarget4Num = 0;
  EXPECT_TRUE(CandyChange::bLockChange() == false);
  const double t0 = eng().clock().time();
  Piece(0, 0).MoveEnd(1);
  EXPECT_FALSE(CandyChange::bLockChange());
  while (Icons().empty() && eng().clock().time() < t0 + 2) Frame();
  // The icon starts 0.7 s after the piece comes to rest; the margin of one and a half frames
  // covers the frame in which it is first seen.
  EXPECT_NEAR(eng().clock().time() - t0, 0.7, 1.5 / 60);
  ASSERT_EQ(Icons().size(), 1u);
  EXPECT_TRUE(Icons()[0]->transform().Find("collect_jam_tuowei"));
  EXPECT_EQ(board().GetCandy(0, 0), nullptr);
  LandAll();
  EXPECT_EQ(Shown(), "2");
  EXPECT_EQ(board().iCreateTarget4Num, 1);
}

// Runs each kind twice, with the piece marked as row 8 and then as row 0. The second flight must
// last 0.16 s longer, and its icon must sort 100 * 0.16 = 16 higher, give or take 2.
TEST_F(LevelTargetsTest, AFlightFromTheBottomRowTakesLongerByTheRowTermAndItsSoundIsTheKinds) {
  struct Case {
    int kind;
    const char* sound;
    double rowTerm;  // row 0 against row 8
    std::function<void(GameScene&, CandyObj&)> hit;
  };
  const Case cases[] = {
      {3, "obj_cherry_out", 0.16, [](GameScene& s, CandyObj& p) { s.RemoveTarget3(p.row, p.col, p); }},
      {5, "obj_animal_out", 0.16, [](GameScene& s, CandyObj& p) { s.CheckRemoveTarget5(p); }},
      {7, "obj_fish_out", 0.16, [](GameScene& s, CandyObj& p) { s.CheckRemoveTarget7(p); }},
      {8, "obj_bread_out", 0.16, [](GameScene& s, CandyObj& p) { s.CheckRemoveTarget8(p); }},
      {11, "target_fly", 0.16, [](GameScene& s, CandyObj& p) { s.CheckRemoveTarget11(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    double took[2] = {0, 0};
    int orders[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      CountLevel(c.kind, "A A\n", {c.kind == 11 ? "CANDY_1" : "A", 5});
      // No InitTarget method is called here, so the target, the goal and both counters have to be
      // set by hand before the hit.
      scene().target = LevelManage::Instance().target;
      scene().iTargetMaxCount = 5;
      scene().iTargetNum = scene().iTargetMoveNum = 0;
      CandyObj& piece = Piece(0, 0);
      // Only the stored row changes; the piece stays where it is on screen. Distance is then equal
      // in both runs and the difference in time is the row term alone.
      piece.row = i == 0 ? 8 : 0;  // same place on the screen
      Frames(30);                  // past the sound's repeat guard
      const int sounds = Played(c.sound);
      const double t0 = eng().clock().time();
      c.hit(scene(), piece);
      EXPECT_EQ(Played(c.sound), sounds + 1);
      ASSERT_EQ(Icons().size(), 1u);
      // Takes off the start time in whole seconds, because the two runs begin at different times
      // and their sorting orders are compared below.
      orders[i] = Icons()[0]->GetComponent<engine::Canvas>()->sortingOrder - static_cast<int>(t0);
      took[i] = LandAll() - t0;
    }
    EXPECT_NEAR(took[1] - took[0], c.rowTerm, 1.5 / 60);
    EXPECT_NEAR(orders[1] - orders[0], 100 * c.rowTerm, 2.01);
  }
}

}  // namespace
