#pragma once
// The level scene as shipped on a scripted board: a level from text (with its star scores), started in the
// real scene and stepped to a named point of its start or of play, with the bonus specials placed on the way
// (when, where, which) and the scene's windows at hand.

#include <string>
#include <vector>

#include "game/board/BoardTypes.h"
#include "tests/support/TurnLoop.h"

class GameScene;

namespace testsupport {

// One frame at the level scene's fixed step.
inline constexpr double kFrame = 1.0 / 60.0;
// Sixteen plain candies, no line and no square.
inline constexpr const char* kPlain =
    "A B C D\n"
    "C D A B\n"
    "A B C D\n"
    "C D A B\n";
// One swap of (1, 0) to the right makes a line of A; (1, 3) to the left makes nothing.
inline constexpr const char* kOneMove =
    "C D C D\n"
    "A B A A\n"
    "D C D C\n";

struct PlacedSpecial {
  double time;
  int row, col;
  SkillType type;
};

// Named points of a level.
enum class LevelPoint {
  Intro,     // the intro window has opened
  Bonus,     // the intro has ended and the level-start bonus begun (the tutorial's InitProp)
  Playable,  // the board has opened after the bonus and the start hold has passed
  Still,     // the board is still (no piece moving or shaking, no swap pending)
};

class LevelSceneFixture : public TurnLoopFixture {
 protected:
  using Point = LevelPoint;

  LevelSceneFixture();

  // Writes the level with those star scores and loads the level scene; its first frame runs.
  CandyGameManage& Open(const BoardLayout& layout, int s1 = 1000, int s2 = 2000, int s3 = 3000);
  // Steps frame by frame to the point (at most a simulated minute); a failure when it is not reached.
  bool RunTo(Point point);
  // One frame, noting the specials that appeared.
  void Step();
  void StepFor(double seconds);

  GameScene& scene() const;
  const std::vector<PlacedSpecial>& placed() const { return placed_; }
  std::vector<SkillType> PlacedTypes() const;
  // Engine time of the intro's end (InitProp), or -1.
  double bonusStart() const { return bonusStart_; }
  // The name of the top window of the Normal layer, or "".
  std::string TopWindow() const;
  int NormalWindows() const;
  static std::string Name(SkillType type);

 private:
  void Scan();
  std::vector<std::vector<SkillType>> skills_;
  std::vector<PlacedSpecial> placed_;
  double bonusStart_ = -1;
};

}  // namespace testsupport
