#pragma once
// The record of a headless level run, as text: what it ran on and each move, so that the run can be
// played again through the same input path and its boards compared.
//
//   match3 run record
//   level 1
//   seed 7
//   policy hint
//   data 0123456789abcdef
//   build gcc 12.2.0 release
//   move <frame> <row> <col> <u|d|l|r> <board digest>
//   ...

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/app/HeadlessPlay.h"

namespace match3app {

struct RecordedMove {
  PlayMove move;
  std::string board;  // digest of the board once the move had settled
};

struct RunRecord {
  int level = 1;
  uint32_t seed = 0;
  PlayPolicy policy = PlayPolicy::Hint;
  std::string data;
  std::string build;
  std::vector<RecordedMove> moves;
};

std::string RecordText(const RunRecord& record);
// The record in `text`, or why it is not one (one line).
std::optional<RunRecord> ParseRecord(const std::string& text, std::string& why);

// A digest of every file under `root` (paths and contents, in path order): the shipped data a run played on.
std::string DataHash(const std::filesystem::path& root);
// A digest of a board's text.
std::string BoardDigest(const std::string& board);
// The compiler and build type of this executable.
std::string BuildName();

}  // namespace match3app
