// The scripted-board fixture itself: a board read from text prints back unchanged, a board that never
// settles fails at the cap with its text, and the timeline records states and holds when they happen.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardSpec;

class ScriptedBoardTest : public testsupport::ScriptedBoardFixture {};

TEST_F(ScriptedBoardTest, ABoardReadFromTextPrintsBackUnchanged) {
  BoardSpec spec;
  spec.obj =
      "A   B#1#1 C      D\n"
      "B   S1    CM#2   A#1#4\n"
      ".   G     B#1#2  C\n";
  spec.floor =
      "N N N N#0#1\n"
      "N N N N\n"
      "X N N N\n";
  spec.chuansong =
      "A#1 N N N\n"
      "N N N N\n"
      "N N N B#1\n";
  Build(spec);
  EXPECT_EQ(Print("obj"), Normalise(spec.obj));
  EXPECT_EQ(Print("floor"), Normalise(spec.floor));
  EXPECT_EQ(Print("chuansong"), Normalise(spec.chuansong));
  EXPECT_EQ(Print("top"), "N N N N\nN N N N\nN N N N\n");
  EXPECT_EQ(PrintBoard(), "obj:\n" + Normalise(spec.obj) + "floor:\n" + Normalise(spec.floor) + "chuansong:\n" +
                              Normalise(spec.chuansong));
}

TEST_F(ScriptedBoardTest, AQuietBoardSettlesAfterItsHold) {
  BoardSpec spec;
  spec.obj = "A B\nB A\n";
  Build(spec);
  board().SetDelayTime(0.25f);
  const double t0 = eng().clock().time();
  EXPECT_TRUE(Settle());
  EXPECT_GE(eng().clock().time(), t0 + 0.25);
  EXPECT_LT(eng().clock().time(), t0 + 0.25 + 3.0 / 60);
}

TEST_F(ScriptedBoardTest, ABoardThatNeverSettlesFailsAtTheCapWithItsText) {
  BoardSpec spec;
  spec.obj = "A B\nB A\n";
  Build(spec);
  board().GetCandy(1, 1)->moveState = CandyMoveState::Move;
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Settle(30)), "did not settle in 30 frames:\nobj:\nA B\nB A\n");
}

TEST_F(ScriptedBoardTest, TheTimelineRecordsStatesAndHoldsOnTheFirstFrameAtOrPastTheirTime) {
  BoardSpec spec;
  spec.obj = "A B\n";
  Build(spec);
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
  BoardSpec spec;
  spec.obj = ". B\n";
  spec.floor = "K N\n";
  Build(spec);
  auto& piece = eng().CreateObject("piece").AddComponent<Candy>();
  piece.key = "A";
  board().SetCandy(0, 0, &piece);
  Frame();
  bool seen = false;
  for (const auto& e : timeline()) seen |= e.what == "A (0, 0) None";
  EXPECT_TRUE(seen) << PrintTimeline();
}

}  // namespace
