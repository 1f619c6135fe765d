#pragma once
// A bot that plays the running level in place of a player, headless: at each rest of the board it picks a
// move from the move search (the first one, or one drawn uniformly on a generator of its own), drags the
// piece through the engine's scripted pointer past the 40 px swap threshold, and reports each settled move
// and the end of the level. It can also play the moves of a recorded run again, at their recorded frames.
// It reads the level's state from the turn loop and the level scene; it decides nothing of the game's.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"

class GameScene;

// Hint: the first move found. Rand: one drawn uniformly on the bot's own stream. Greedy: each move played to
// rest in a fork() of this process (a complete snapshot: the game's random stream goes on in the copy as it
// would here, the bot's own stream is untouched), the best kept by (target progress, specials made, score),
// the first of equals.
enum class PlayPolicy { Hint, Rand, Greedy };
std::optional<PlayPolicy> PlayPolicyFromName(std::string_view name);
std::string_view PlayPolicyName(PlayPolicy policy);

enum class PlayResult { None, Win, Lose, Stuck, Hang, Error };
std::string_view PlayResultName(PlayResult result);

// One move: the dragged piece's cell (row 0 at the bottom), the direction ('u', 'd', 'l' or 'r') and the
// frame at which the press went in.
struct PlayMove {
  int64_t frame = 0;
  int row = 0;
  int col = 0;
  char dir = 'u';
  bool operator==(const PlayMove&) const = default;
};

class LevelBot {
 public:
  // A bot with no settled board for this many frames after its move calls the level hung.
  static constexpr int kSettleCapFrames = 3600;
  // A level whose target is complete but that has not won for this many frames (10 s) is stuck.
  static constexpr int kWinWaitFrames = 600;

  LevelBot(engine::Engine& eng, PlayPolicy policy, uint32_t seed);

  // Plays these moves instead of its own picks, each at its frame (or at the first rest after it).
  void Replay(std::deque<PlayMove> moves);
  // Each line to print (without the time stamp).
  std::function<void(const std::string& line)> print;
  // After the win: tap the bonus phase's skip button when it shows.
  bool skipBonus = false;

  // The level could not be loaded.
  void LoadFailed(const std::string& why);
  // After each frame.
  void AfterFrame();
  // The run ends before a result: the level hung.
  void Stop();

  PlayResult result() const { return result_; }
  // Why the level ended as it did (the result line's text).
  const std::string& why() const { return why_; }
  // The moves made so far and the board after each, as printed.
  const std::vector<PlayMove>& moves() const { return made_; }
  const std::vector<std::string>& boards() const { return boards_; }
  // Whether the last frame was spent on a move: its drag, its swap and cascades, until the board rests.
  bool lastFrameMoving() const { return lastFrameMoving_; }

  // The board's pieces, rows top first, cells separated by blanks: a piece's key, with "#index" when its part
  // number is not 1 and "#index#skill" when it carries a special; "." for an empty cell.
  static std::string BoardText();
  // What is left of the level target: the cells the jam has still to cover, the collectables or held pieces
  // left, or the pieces still to count.
  static int TargetLeft();
  // The target left when play opened (before the first move); -1 before that.
  int targetAtStart() const { return targetAtStart_; }
  // Removal passes of each settled move (its cascade depth, 1 for a plain match): the deepest and the sum.
  int cascadeMax() const { return cascadeMax_; }
  int64_t cascadeSum() const { return cascadeSum_; }

 private:
  // The board at rest; with `gate`, also open for play.
  bool AtRest(bool gate);
  void Finish(PlayResult result, const std::string& why);
  void AfterSettledMove();
  std::optional<PlayMove> Pick();
  // What a move brings, played to rest in a forked copy of the process; nothing when it cannot be tried.
  struct MoveValue {
    int progress = 0;  // target cells, pieces or collectables taken
    int specials = 0;
    int score = 0;
    auto operator<=>(const MoveValue&) const = default;
  };
  std::optional<MoveValue> TryInFork(const PlayMove& move);
  MoveValue PlayToRest(const PlayMove& move);
  // A frame of the won level: the winning move reported at the board's rest, the skip tapped, and the end
  // once the win window opens.
  void AfterWinFrame(GameScene& scene);
  bool Drag(const PlayMove& move);
  // Out of moves: refuses the offer (closes its window unbought) and reports the loss once the retry window
  // is open.
  void RefuseMoves(bool lost);

  engine::Engine& eng_;
  PlayPolicy policy_;
  engine::Random random_;
  std::optional<std::deque<PlayMove>> replay_;
  std::vector<PlayMove> made_;
  std::vector<std::string> boards_;
  PlayResult result_ = PlayResult::None;
  int quiet_ = 0;
  int dragFrames_ = 0;  // frames of the scripted drag still to run
  int sinceMove_ = 0;   // frames since the last move went in, or since the level started
  int winWait_ = 0;     // frames the target has been complete without the win
  bool moved_ = false;  // a move waits to be reported at the next rest
  bool lastFrameMoving_ = false;
  int targetAtStart_ = -1;
  int cascadeMax_ = 0;
  int64_t cascadeSum_ = 0;
  std::string why_;
};

// One play of a level by the bot, in this process, on an engine of its own: headless, fixed frames of 1/60 s,
// the engine's random stream seeded with `seed` (the bot's own stream apart from it), player data in memory
// (nothing on disk, nothing kept between plays), a later start with level - 1 levels passed and the notice
// accepted. The play goes from the level scene's load to the bot's result.
struct HeadlessPlaySetup {
  int level = 1;
  // A level file's JSON played in place of the shipped "Data/Level/lv<level>".
  std::optional<std::string> levelText;
  PlayPolicy policy = PlayPolicy::Rand;
  uint32_t seed = 1;
  int streak = 0;                // the win streak at the start
  std::vector<int> boosters;     // pre-level boosters (1 to 3) owned and selected
  bool fastPlayer = false;       // the fast-player adjustment applies: 20 wins today and no loss
  int loseNum = 0;               // earlier losses of this level
  bool skipBonus = false;        // after the win, tap the bonus phase's skip button (the skip path's score)
  int64_t frameCap = 60 * 3600;  // the play is called hung after this many frames (one hour of game time)
  // The decoded pictures shared by the plays of a run, so that each boot does not decode them again; none: the
  // play decodes its own.
  std::shared_ptr<engine::ImageCache> images;
  // Each line the bot prints (each settled move and its board, the result), without time stamps; none when empty.
  std::function<void(const std::string& line)> print;
};

struct HeadlessPlayOutcome {
  PlayResult result = PlayResult::None;
  std::string why;
  int movesMade = 0;  // settled moves
  int movesLeft = 0;
  int score = 0;
  int stars = 0;
  int targetLeft = 0;
  int targetTotal = 0;   // the target left when play opened
  int specialsMade = 0;  // specials made by matches
  int reshuffles = 0;
  int cascadeMax = 0;         // the deepest move: removal passes until it rested
  double cascadeMean = 0;     // removal passes a settled move
  bool reshuffleCap = false;  // a reshuffle reached its deal cap and kept a ready match or no move
  bool rerollCap = false;     // a start-fill cell that no spawn key fits starts in a pattern
  int64_t frames = 0;         // frames from the level's load to the result
  double seconds = 0;         // their game time
};

// A play set up and under way: the engine booted as a later start, the bot attached, the level scene loaded.
// PlayLevelHeadless steps it to its result; a caller that watches each frame (the benchmark, the guide test)
// steps it itself.
class HeadlessLevelPlay {
 public:
  explicit HeadlessLevelPlay(const HeadlessPlaySetup& setup);

  engine::Engine& engine() { return *eng_; }
  LevelBot& bot() { return *bot_; }
  // The bot has a result or the setup's frame cap is spent (frames stepped here or by the caller).
  bool Done() const;
  // One frame of 1/60 s, then the bot's turn.
  void Step();
  // Ends the play (a play without a result hung) and reads its outcome; the engine is shut down.
  HeadlessPlayOutcome Finish();

 private:
  int64_t frameCap_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<LevelBot> bot_;  // after the engine, so destroyed before it: the bot holds the engine
  uint64_t startFrame_ = 0;
  double startTime_ = 0;
};

HeadlessPlayOutcome PlayLevelHeadless(const HeadlessPlaySetup& setup);

// The outcome on one line of key=value fields, "play level=<n> seed=<s> policy=<p> result=<r> ... why=<text>"
// (why last: it holds blanks).
std::string HeadlessPlaySummary(const HeadlessPlaySetup& setup, const HeadlessPlayOutcome& outcome);
