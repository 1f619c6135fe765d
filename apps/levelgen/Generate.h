#pragma once
// A generated level that passed the level validator: the first of up to 20 sub-seeds whose draw is sound.

#include <optional>
#include <string>
#include <vector>

#include "apps/levelgen/LevelGen.h"
#include "tests/game/gamedata/LevelValidator.h"

namespace levelgen {

constexpr int kSubSeeds = 20;

struct Checked {
  Level level;
  std::string text;
  int sub = 0;
};

// Level n as tuned; nothing when no sub-seed passes, with the last draw's problems in `problems`.
std::optional<Checked> Generate(const levelcheck::BoardTables& tables, int n, const Tuning& tuning = {},
                                std::vector<std::string>* problems = nullptr);

// The validator's look-ups over an asset folder.
tablecheck::Context FolderContext(const std::string& assetRoot);

}  // namespace levelgen
