#pragma once
// The command line of the game executable. Everything is checked before the engine starts, so a refused
// command line writes nothing.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/app/HeadlessPlay.h"
#include "platform/SimulatedStore.h"

namespace match3app {

// One day of game time: long enough for any soak run, short enough that a typo cannot run for ever.
inline constexpr int kMaxFrames = 5'184'000;  // 24 h at 60 frames a second
inline constexpr double kMaxSeconds = 86'400;

struct Options {
  int frames = -1;           // -1: run by seconds
  double seconds = 10;       // used when frames is -1
  bool lengthGiven = false;  // --frames or --seconds given; else a window run lasts until closed
  bool fixedStep = false;    // a window run advances 1/60 s a frame instead of following the real clock
  std::string dataDir;       // empty: the default private folder
  std::optional<uint32_t> seed;
  bool development = false;
  bool acceptPrivacy = false;
  std::deque<std::string> changes;
  std::optional<std::vector<platform::StoreAnswer>> store;  // --store: scripted answers of the simulated store
  // --press: "LevelSceneBtn.<handler>" or "<Window>.<handler>", in order.
  std::deque<std::string> presses;
  // --story: a talk list ("A1*A2") the story panel plays over the map once it is up.
  std::string story;
  // --alt-map: "chunk" or "slice", the map view shown on the map page in place of the live map.
  std::string altMap;
  // --level N: play level N headless with the bot (--policy), on a fresh temporary data folder unless --data
  // is given. --record FILE writes the run's record; --replay FILE plays a recorded run again.
  std::optional<int> level;
  PlayPolicy policy = PlayPolicy::Hint;
  bool policyGiven = false;
  // --streak S, --boosters 1,2,3: with --level, the win streak and the pre-level boosters owned and selected.
  int streak = 0;
  std::vector<int> boosters;
  std::string recordPath;
  std::string replayPath;
  // --summary: with --level, play each seed of --seeds A-B (else --seed) in this process, one after another,
  // and print one line of figures for each play instead of its moves.
  bool summary = false;
  std::optional<std::pair<uint32_t, uint32_t>> seeds;
  // --level-file PATH: with --level, play that level file in place of the shipped one.
  std::string levelFile;
  // --fast-player: with --level, the player counts as fast (20 wins today, no loss).
  bool fastPlayer = false;
  // --skip-bonus: with --level or --replay, the bot taps the win's skip button when it shows.
  bool skipBonus = false;
};

// What a command line asks for: run with `options`, or stop at once with `exitCode`. The texts are printed
// as they are on standard output and standard error.
struct CommandLine {
  std::optional<Options> options;
  int exitCode = 0;
  std::string out;
  std::string err;
};

std::string Usage();

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// Why the game cannot keep its data in `dir` (one line), or nothing when it can. A missing folder is fine when
// it can be made. `fromOption`: the folder was given with --data (named so in the message).
std::optional<std::string> CheckDataFolder(const std::filesystem::path& dir, bool fromOption);

}  // namespace match3app
