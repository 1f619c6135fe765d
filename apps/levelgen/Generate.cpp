/*
 * Serialises each draw to text and has the level validator check that text, returning the first
 * draw with no problems, so what was checked is what the caller gets.
 */
#include "apps/levelgen/Generate.h"

#include <filesystem>

namespace levelgen {

std::optional<Checked> Generate(const levelcheck::BoardTables& tables, int n, const Tuning& tuning,
                                std::vector<std::string>* problems) {
  // Each redraw value owns its own 20 sub-seeds: 0 covers 0 to 19, 1 covers 20 to 39.
  for (int sub = tuning.redraw * kSubSeeds; sub < (tuning.redraw + 1) * kSubSeeds; ++sub) {
    Checked out{Draw(n, sub, tuning), {}, sub};
    out.text = LevelText(out.level);
    levelcheck::LevelSource src;
    src.number = n;
    src.displayName = "Data/Level/lv" + std::to_string(n) + ".json";
    src.text = out.text;
    src.candyListName = "Data/CandyList/lv" + std::to_string(n);
    auto found = levelcheck::ValidateLevel(tables, src);
    if (found.empty()) return out;
    if (problems) *problems = std::move(found);
  }
  return std::nullopt;
}

tablecheck::Context FolderContext(const std::string& assetRoot) { return tablecheck::FolderContext(assetRoot); }

}  // namespace levelgen
