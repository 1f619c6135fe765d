// levelgen: writes the generated levels 61-1500 into the asset folder and their generator fields into the
// manifest, or checks that the shipped files are what the generator writes.
//
//   levelgen [--levels A-B] [--assets DIR] [--manifest FILE] [--check]
//
// A level's moves come from the manifest when it holds a calibrated count for this generator version, else
// from the band formula. --check writes nothing and exits with 1 when a shipped file differs.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "apps/levelgen/Generate.h"
#include "apps/levelgen/Manifest.h"

namespace {

// The fields the generator writes; the others belong to the sweep's merge.
const std::set<std::string> kGeneratorFields = {"n",       "version", "seed",          "sub",         "type",  "mask",
                                                "colours", "moves",   "formula_moves", "target",      "r",     "stars",
                                                "hash",    "shrink",  "redraw",        "star_scores", "retype"};

// A file that cannot be opened gives the same empty text as an empty one, so main has no separate
// case for a missing level.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A lone number stands for a range of one: "70" gives 70 to 70. Both halves must be used up to
// their last character, so "70-80-90" fails, as its second half is "80-90". lo and hi may already
// be overwritten when it returns false.
bool ParseRange(const std::string& s, int& lo, int& hi) {
  const auto dash = s.find('-');
  const std::string a = s.substr(0, dash), b = dash == std::string::npos ? a : s.substr(dash + 1);
  auto p1 = std::from_chars(a.data(), a.data() + a.size(), lo);
  auto p2 = std::from_chars(b.data(), b.data() + b.size(), hi);
  return p1.ec == std::errc() && p2.ec == std::errc() && p1.ptr == a.data() + a.size() &&
         p2.ptr == b.data() + b.size() && lo >= levelgen::kFirstLevel && hi <= levelgen::kLastLevel && lo <= hi;
}

int Usage() {
  std::cerr << "usage: levelgen [--levels A-B] [--assets DIR] [--manifest FILE] [--check]\n"
               "  --levels A-B   the levels to write, within 61-1500 (default all)\n"
               "  --assets DIR   the asset folder (default the source tree's assets/)\n"
               "  --manifest F   the manifest (default tools/levels/manifest.txt)\n"
               "  --check        compare with the files there instead of writing\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int lo = levelgen::kFirstLevel, hi = levelgen::kLastLevel;
  std::string assets = MATCH3_ASSET_DIR, manifestPath = MATCH3_SOURCE_DIR "/tools/levels/manifest.txt";
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option whose value is missing falls through to the usage text below.
    const bool hasValue = i + 1 < argc;
    if (arg == "--levels" && hasValue) {
      if (!ParseRange(argv[++i], lo, hi)) return Usage();
    } else if (arg == "--assets" && hasValue) {
      assets = argv[++i];
    } else if (arg == "--manifest" && hasValue) {
      manifestPath = argv[++i];
    } else if (arg == "--check") {
      check = true;
    } else {
      return Usage();
    }
  }

  const auto tables = levelcheck::LoadBoardTables(levelgen::FolderContext(assets));
  levelgen::Manifest manifest = levelgen::Manifest::Read(manifestPath);
  const std::filesystem::path folder = std::filesystem::path(assets) / "Data" / "Level";
  int written = 0, differing = 0, failed = 0;
  for (int n = lo; n <= hi; ++n) {
    // Taken before At and the assignments below change the line, since the stored moves and star
    // scores go into the draw that follows.
    const levelgen::Tuning tuning = levelgen::TuningOf(manifest, n);
    std::vector<std::string> problems;
    const auto level = levelgen::Generate(tables, n, tuning, &problems);
    // A failed level keeps its file and manifest line as they were; the run goes on and ends with
    // exit code 1.
    if (!level) {
      ++failed;
      std::cerr << "level " << n << ": no sub-seed passes the validator; the last draw:\n";
      for (const auto& p : problems) std::cerr << "  " << p << "\n";
      continue;
    }
    const std::filesystem::path file = folder / ("lv" + std::to_string(n) + ".json");
    const bool same = ReadFile(file) == level->text;
    if (check) {
      if (!same) {
        ++differing;
        std::cout << "lv" << n << ".json differs from what the generator writes\n";
      }
      continue;
    }
    // An unchanged file is left alone, but its manifest line is still refreshed below.
    if (!same) {
      std::filesystem::create_directories(folder);
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << level->text;
      if (!out) {
        std::cerr << "cannot write " << file << "\n";
        return 1;
      }
      ++written;
    }
    auto& line = manifest.At(n);
    const std::string hash = levelgen::HashText(level->text);
    // A new line has no hash, so [] adds an empty one, which differs as well. The walk stays valid
    // while fields are removed: erase hands back the next element, and kept fields step on with
    // std::next.
    if (line["hash"] != hash)  // the measures were of another file
      for (auto it = line.begin(); it != line.end();)
        it = kGeneratorFields.count(it->first) ? std::next(it) : line.erase(it);
    const auto& lv = level->level;
    char seed[17], rate[8];
    std::snprintf(seed, sizeof seed, "%016llx",
                  static_cast<unsigned long long>(levelgen::SeedOf("lv", n, levelgen::kVersion, level->sub)));
    std::snprintf(rate, sizeof rate, "%.2f", levelgen::TargetWinRate(n));
    // The version goes in together with the moves: TuningOf ignores a line of another version, so
    // from here on the next run takes these moves as given.
    line["version"] = std::to_string(levelgen::kVersion);
    line["seed"] = seed;
    line["sub"] = std::to_string(level->sub);
    line["type"] = std::to_string(lv.type);
    line["mask"] = lv.mask;
    line["colours"] = std::to_string(lv.colours);
    line["moves"] = std::to_string(lv.moves);
    // Drawn again from the same sub-seed and tuning but without the calibrated count, so that
    // formula_moves shows the formula's own figure beside the moves in use.
    levelgen::Tuning formula = tuning;
    formula.moves.reset();
    line["formula_moves"] = std::to_string(levelgen::Draw(n, level->sub, formula).moves);
    line["shrink"] = std::to_string(tuning.shrink);
    line["redraw"] = std::to_string(tuning.redraw);
    // Zero needs no field, as TuningOf takes a missing one for 0.
    if (tuning.retype) line["retype"] = std::to_string(tuning.retype);
    // Types up to 3 show "-"; for the others a key K and a count of 12 give "Kx12".
    line["target"] = (lv.type <= 3 ? std::string("-") : lv.targetKey + "x" + std::to_string(lv.target));
    line["r"] = rate;
    line["stars"] = std::to_string(lv.stars[0]) + "," + std::to_string(lv.stars[1]) + "," + std::to_string(lv.stars[2]);
    line["hash"] = hash;
  }
  // Written once after the loop, so levels that failed do not hold back the lines of those that
  // passed.
  if (!check && !manifest.Write(manifestPath)) {
    std::cerr << "cannot write " << manifestPath << "\n";
    return 1;
  }
  // With --levels 61-70, two differing and one failed, this prints 7 of 10.
  if (check)
    std::cout << (hi - lo + 1 - differing - failed) << " of " << (hi - lo + 1)
              << " levels as the generator writes them\n";
  else
    std::cout << written << " level files written, " << (hi - lo + 1 - written - failed) << " unchanged\n";
  return failed || differing ? 1 : 0;
}
