/*
 * Runs a scripted level frame by frame and keeps a timed log of what passes through the global
 * NeighbourTrace hook, which the constructor sets and the destructor clears; the query methods
 * read that log or the mixer's records.
 */
#include "tests/support/TurnLoop.h"

#include "engine/Audio.h"
#include "engine/Input.h"
#include "game/board_rules/NeighbourTrace.h"

namespace testsupport {

TurnLoopFixture::TurnLoopFixture() : ScriptedBoardFixture(true) {
  NeighbourTrace() = [this](std::string_view call) { log_.push_back({eng().clock().time(), std::string(call)}); };
}

// The hook captures this, so it must be cleared before the log goes.
TurnLoopFixture::~TurnLoopFixture() { NeighbourTrace() = nullptr; }

CandyGameManage& TurnLoopFixture::StartAndWait(const BoardLayout& layout) {
  CandyGameManage& l = StartLevel(layout);
  // The intro opens the board, the level-start bonus closes it for a moment; a few seconds at most.
  for (int i = 0; i < 600 && !l.isInitGame; ++i) Frame();
  RunUntil(l.delayTime);
  return l;
}

void TurnLoopFixture::DragFrom(int row, int col, const std::vector<engine::Vec2>& offsets) {
  const engine::Vec2 start = ScreenOf(row, col);
  Press(start);
  Frame();
  for (engine::Vec2 d : offsets) {
    // Offsets count from the press point, not from the last one: {10, 0} then {20, 0} ends 20
    // pixels away.
    Move({start.x + d.x, start.y + d.y});
    Frame();
  }
}

void TurnLoopFixture::ReleaseAndSettle() {
  Release();
  Frame();
  Settle();
}

std::vector<std::string> TurnLoopFixture::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  // rfind from position 0 can only match at the start.
  for (const CallEntry& e : log_)
    if (e.call.rfind(prefix, 0) == 0) out.push_back(e.call);
  return out;
}

int TurnLoopFixture::Count(const std::string& call) const {
  int n = 0;
  for (const CallEntry& e : log_) n += e.call == call ? 1 : 0;
  return n;
}

int TurnLoopFixture::SoundCount(const std::string& clip) {
  int n = 0;
  for (const auto& r : eng().System<engine::AudioMixer>().records())
    if (r.action == engine::AudioRecord::Action::Play && r.clip == "Audio/" + clip) ++n;
  return n;
}

}  // namespace testsupport
