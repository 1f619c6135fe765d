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
  // The step cannot be completed: its swap was refused or undone (it makes no match on this board), it marks
  // fewer than two "2" cells, or its marked cell is refused.
  Blocked,
};

// Called at each rest of the board while the level is open for play. A swap step's swap is handed out once:
// asked again for the same step (the swap did not go through), the answer is Blocked.
GuideFollow FollowGuide(std::optional<GuideSwap>& swap);
