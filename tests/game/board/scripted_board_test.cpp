// The scripted-board fixture itself: a board read from text prints back unchanged, a board that never
// settles fails at the cap with its text, and the timeline records states and holds when they happen.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "tests/support/ScriptedBoard.h"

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
                              Normalise(layout.chuansong));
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
