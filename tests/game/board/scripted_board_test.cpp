// The scripted-board fixture itself: a board read from text prints back unchanged, a board that never
// settles fails at the cap with its text, and the timeline records states and holds when they happen.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "tests/support/ScriptedBoard.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;

class ScriptedBoardTest : public testsupport::ScriptedBoardFixture {};

TEST_F(ScriptedBoardTest, ABoardReadFromTextPrintsBackUnchanged) {
  BoardLayout layout;
  layout.obj =
      "A   B#1#1 C      D\n"
      "B   S1    CM#2   A#1#4\n"
      ".   G     B#1#2  C\n";
  layout.floor =
      "N N N N#0#1\n"
      "N N N N\n"
      "X N N N\n";
  layout.chuansong =
      "A#1 N N N\n"
      "N N N N\n"
      "N N N B#1\n";
  Build(layout);
  EXPECT_EQ(Print("obj"), Normalise(layout.obj));
  EXPECT_EQ(Print("floor"), Normalise(layout.floor));
  EXPECT_EQ(Print("chuansong"), Normalise(layout.chuansong));
  EXPECT_EQ(Print("top"), "N N N N\nN N N N\nN N N N\n");
  EXPECT_EQ(PrintBoard(), "obj:\n" + Normalise(layout.obj) + "floor:\n" + Normalise(layout.floor) + "chuansong:\n" +
                              Normalise(layout.chuansong) + "score 0 | moves 20 | removeIndex 0\n");
}

TEST_F(ScriptedBoardTest, AQuietBoardSettlesAfterItsHold) {
  BoardLayout layout;
  layout.obj = "A B\nB A\n";
  Build(layout);
  board().SetDelayTime(0.25f);
  const double t0 = eng().clock().time();
  EXPECT_TRUE(Settle());
  EXPECT_GE(eng().clock().time(), t0 + 0.25);
  EXPECT_LT(eng().clock().time(), t0 + 0.25 + 3.0 / 60);
}

TEST_F(ScriptedBoardTest, ABoardThatNeverSettlesFailsAtTheCapWithItsText) {
  BoardLayout layout;
  layout.obj = "A B\nB A\n";
  Build(layout);
  board().GetCandy(1, 1)->moveState = CandyMoveState::Move;
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Settle(30)), "did not settle in 30 frames:\nobj:\nA B\nB A\n");
}

TEST_F(ScriptedBoardTest, TheTimelineRecordsStatesAndHoldsOnTheFirstFrameAtOrPastTheirTime) {
  BoardLayout layout;
  layout.obj = "A B\n";
  Build(layout);
  const double t0 = eng().clock().time();
  engine::Handle<Candy> piece(board().GetCandy(0, 0));
  piece->SetState(CandyState::WaitRemove);
  board().SetDelayTime(0.1f);
  Frame();
  const auto& line = timeline();
  ASSERT_GE(line.size(), 2u);
  auto find = [&](const std::string& what) {
    for (const auto& e : line)
      if (e.what.rfind(what, 0) == 0) return e.time;
    return -1.0;
  };
  EXPECT_NEAR(find("A (0, 0) WaitRemove"), t0 + 1.0 / 60, 1e-9) << PrintTimeline();
  EXPECT_NEAR(find("hold until"), t0 + 1.0 / 60, 1e-9);
  EXPECT_NEAR(find("A (0, 0) None"), t0, 1e-9);
  RunUntil(t0 + 0.1);
  EXPECT_GE(eng().clock().time(), t0 + 0.1);
  EXPECT_LT(eng().clock().time(), t0 + 0.1 + 1.0 / 60);
}

TEST_F(ScriptedBoardTest, APiecePutOnTheBoardByHandIsRecordedToo) {
  BoardLayout layout;
  layout.obj = ". B\n";
  layout.floor = "K N\n";
  Build(layout);
  auto& piece = eng().CreateObject("piece").AddComponent<Candy>();
  piece.key = "A";
  board().SetCandy(0, 0, &piece);
  Frame();
  bool seen = false;
  for (const auto& e : timeline()) seen |= e.what == "A (0, 0) None";
  EXPECT_TRUE(seen) << PrintTimeline();
}

}  // namespace

namespace {

class ScriptedLevelTest : public testsupport::TurnLoopFixture {};

// A swap's row of three goes, the pieces above fall into its place and the preset refill list fills the top
// row: the board and the timeline of the settle.
TEST_F(ScriptedLevelTest, ALineOfThreeWithARefillListSettlesToTheExpectedBoardAndTimeline) {
  BoardLayout layout;
  layout.obj =
      "C D C D\n"
      "A B A A\n"
      "D C D C\n";
  layout.refill = {{}, {"D"}, {"F"}, {"E"}};
  StartAndWait(layout);
  const size_t before = timeline().size();
  const double t0 = eng().clock().time();
  DragFrom(1, 0, {{60, 0}});
  ReleaseAndSettle();
  EXPECT_EQ(PrintBoard(),
            "obj:\n"
            "C D F E\n"
            "B D C D\n"
            "D C D C\n"
            "score 60 | moves 19 | removeIndex 2\n");
  std::string line;
  for (size_t i = before; i < timeline().size(); ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f ", timeline()[i].time - t0);
    std::string what = timeline()[i].what;
    // A hold is written as its length from the frame that set it: the level's start time varies.
    if (what.starts_with("hold until ")) {
      char length[32];
      std::snprintf(length, sizeof length, "hold %.3f", std::stod(what.substr(11)) - timeline()[i].time);
      what = length;
    }
    line += at + what + "\n";
  }
  // The swap and its hold; the three go together after the swap's move, score the step and pop; the refill
  // list's keys enter the top row as the pieces above fall.
  EXPECT_EQ(line,
            "0.033 effect Candy_Swop\n"
            "0.033 hold 0.357\n"
            "0.033 sound Audio/switch_sound_1\n"
            "0.250 A (1, 1) RemoveEnd\n"
            "0.250 A (1, 2) RemoveEnd\n"
            "0.250 A (1, 3) RemoveEnd\n"
            "0.250 effect candy_remove_light\n"
            "0.250 effect candy_remove_light\n"
            "0.250 effect candy_remove_light\n"
            "0.250 score 60\n"
            "0.250 sound Audio/combo_sound1\n"
            "0.350 A (1, 1) gone\n"
            "0.350 A (1, 2) gone\n"
            "0.350 A (1, 3) gone\n"
            "0.350 effect candy_remove\n"
            "0.350 effect candy_remove\n"
            "0.350 effect candy_remove\n"
            "0.400 D (2, 1) None\n"
            "0.400 F (2, 2) None\n"
            "0.400 E (2, 3) None\n"
            "0.517 sound Audio/candy_fall1\n");
}

}  // namespace
