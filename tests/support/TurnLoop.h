#pragma once
// The level scene with its turn loop on a scripted board: the neighbours' calls in a log with their engine
// time, and the scripted pointer's drags from a piece's cell.

#include <string>
#include <vector>

#include "tests/support/ScriptedBoard.h"

namespace testsupport {

struct CallEntry {
  double time;
  std::string call;
};

class TurnLoopFixture : public ScriptedBoardFixture {
 protected:
  TurnLoopFixture();
  ~TurnLoopFixture() override;

  // Starts the level and runs until its board has opened (after the intro and the level-start bonus) and its
  // start hold has passed.
  CandyGameManage& StartAndWait(const BoardLayout& layout);
  // Presses on the piece at (row, col) and, one step a frame, moves by each offset in turn (pixels); runs
  // the frames of those steps, the pointer still held.
  void DragFrom(int row, int col, const std::vector<engine::Vec2>& offsets);
  // Releases the pointer and settles the board.
  void ReleaseAndSettle();

  // The calls logged so far, or only those named `prefix...`.
  std::vector<std::string> Calls(const std::string& prefix = "") const;
  // How often exactly this call was logged.
  int Count(const std::string& call) const;
  std::vector<CallEntry>& log() { return log_; }
  int SoundCount(const std::string& clip);

 private:
  std::vector<CallEntry> log_;
};

}  // namespace testsupport
