#pragma once
// What the headless bot does while a level's guide runs: the step's own action in place of a move of its
// choosing. A swap step is the hand's swap (its first two "2" cells, from the hand's start to its end); a
// target or info step is the continue button once it has dropped in; a booster-button step is the asked
// booster's button; a booster-cell step is the first marked cell. During the settle wait after the guided
// swap, and while the panel's button is on its way, it waits.

#include <optional>

struct GuideSwap {
  int row = 0, col = 0;
  char dir = 'u';  // 'u', 'd', 'l' or 'r'
};

enum class GuideFollow {
  None,   // no guide step: the bot plays its own move
  Wait,   // nothing to do this frame
  Acted,  // the step's action was taken
  Swap,   // drag this swap
};

// Called at each rest of the board while the level is open for play.
GuideFollow FollowGuide(std::optional<GuideSwap>& swap);
