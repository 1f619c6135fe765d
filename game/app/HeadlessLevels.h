#pragma once
// Plays several levels in a row from the map, headless, in place of a player: on the map it waits for the
// start-up to end, closes each pop-up, ends each map guide by tapping its chest (and opens and claims a chest
// that the tap opens), then taps the play button and the start window's; in a level the bot (LevelBot) plays,
// and once the level is over the driver closes the level's end windows (the win window, the out-of-moves
// window, the retry window), which lead back to the map or, after the first level, straight into the next.
// It counts a level at its start and stops once the last level's end has led out of it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "game/app/HeadlessPlay.h"

class GameScene;
class UIWindowBase;

class LevelsRun {
 public:
  // Game seconds the run may go without a step of its own (a tap, a level start, a bot's move) before it stops.
  static constexpr double kStallSeconds = 120;
  // Game seconds between two of its taps: a window's button may wait for an animation, and a tap that was
  // ignored is tried again.
  static constexpr double kTapGapSeconds = 0.5;
  // Game seconds the map stays idle (up, no window, no guide) before the next tap on play: a pop-up opened
  // asynchronously shows within them.
  static constexpr double kMapIdleSeconds = 1;

  LevelsRun(engine::Engine& eng, int count, PlayPolicy policy, uint32_t seed);

  // Each line to print (without the time stamp).
  std::function<void(const std::string& line)> print;
  // Each level's bot taps the bonus phase's skip button (LevelBot::skipBonus).
  bool skipBonus = false;

  // The level could not be loaded.
  void LoadFailed(const std::string& why);
  // After each frame.
  void AfterFrame();
  // The run ends before its last level did.
  void Stop();

  bool done() const { return done_; }
  // 0 when every level was played to a win or a loss, else 1.
  int exitCode() const { return ok_ ? 0 : 1; }
  int played() const { return played_; }
  int won() const { return won_; }
  // The bot of the level being played, or null between levels.
  const LevelBot* bot() const { return bot_ ? &*bot_ : nullptr; }

 private:
  void Print(const std::string& line) const;
  void Finish(bool ok, const std::string& why);
  void Progress();
  void InLevel(GameScene& scene);
  void OnMap();
  // Taps the window's close button, or runs its close when it has none.
  void Close(UIWindowBase& window);
  // Taps a window button by its press name ("PlayWindow.OnClickStart"), once it can be tapped.
  void Press(const std::string& name);
  void TapMap(const std::string& handler);
  // The top window of the Normal layer once it is open, else null.
  static UIWindowBase* TopWindow();
  bool CanTap() const;
  void Tapped(const std::string& what);

  engine::Engine& eng_;
  int count_;
  PlayPolicy policy_;
  uint32_t seed_;
  std::optional<LevelBot> bot_;
  engine::Handle<GameScene> level_;  // the level scene the bot plays
  int played_ = 0, won_ = 0;
  bool levelOver_ = true;  // no level is being played (before the first, and once one has a result)
  size_t botMoves_ = 0;
  double lastProgress_ = 0;
  double lastTapAt_ = -1e9;
  double idleSince_ = -1;  // the map idle since then; -1 while it is not
  bool done_ = false, ok_ = false;
};
