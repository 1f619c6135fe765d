// The level generator: its masks and draws pass the validator, a level comes out byte for byte the same
// each time, the shipped levels 61-1500 are what it writes, and the type sequence keeps its rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "apps/levelgen/Generate.h"
#include "apps/levelgen/Manifest.h"

namespace {

const std::string kAssets = MATCH3_ASSET_DIR;

const levelcheck::BoardTables& Tables() {
  static const levelcheck::BoardTables tables = levelcheck::LoadBoardTables(levelgen::FolderContext(kAssets));
  return tables;
}

std::string Problems(const std::string& text, int n) {
  levelcheck::LevelSource src;
  src.number = n;
  src.displayName = "lv" + std::to_string(n);
  src.text = text;
  std::string out;
  for (const auto& p : levelcheck::ValidateLevel(Tables(), src)) out += "\n  " + p;
  return out;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every mask, as a plain board of random candies, is a sound level, and mirrors itself left to right (the
// obstacles are placed in mirrored pairs).
TEST(LevelGenTest, EveryMaskIsASoundBoard) {
  std::set<std::string> names;
  for (const levelgen::Mask& mask : levelgen::MaskLibrary()) {
    EXPECT_TRUE(names.insert(mask.name).second) << "two masks named " << mask.name;
    EXPECT_LE(mask.width(), 9) << mask.name;
    EXPECT_LE(mask.height(), 9) << mask.name;
    levelgen::Level lv;
    lv.type = 11;
    lv.targetKey = "CANDY_1";
    lv.target = 20;
    lv.moves = 20;
    lv.colours = 5;
    lv.stars[0] = 1000, lv.stars[1] = 2000, lv.stars[2] = 3000;
    for (levelgen::Grid* g : {&lv.floor, &lv.top, &lv.obj, &lv.down, &lv.portal, &lv.collect}) {
      g->w = mask.width();
      g->h = mask.height();
      g->cells.assign(static_cast<size_t>(g->w * g->h), "N");
    }
    for (int r = 0; r < mask.height(); ++r) {
      EXPECT_EQ(mask.rows[r], std::string(mask.rows[r].rbegin(), mask.rows[r].rend())) << mask.name << " row " << r;
      for (int c = 0; c < mask.width(); ++c) {
        const char k = mask.rows[r][c];
        lv.floor.at(r, c) = std::string(1, k == '.' ? 'N' : k) + "#0#0";
        lv.obj.at(r, c) = k == 'W' || k == 'X' ? "N" : "@#1#0";
      }
    }
    int p = 1;
    for (const auto& portal : mask.portals) {
      lv.portal.at(portal.outRow, portal.outCol) = "B#" + std::to_string(p);
      lv.portal.at(portal.inRow, portal.inCol) = "A#" + std::to_string(p++);
    }
    EXPECT_EQ(Problems(levelgen::LevelText(lv), 200), "") << mask.name;
  }
}

// A level drawn twice is the same bytes, and passes the validator; its sub-seed is the first that does.
TEST(LevelGenTest, ALevelIsTheSameBytesEachTimeAndSound) {
  for (int n : {61, 62, 100, 126, 301, 777, 1000, 1500}) {
    const auto a = levelgen::Generate(Tables(), n);
    const auto b = levelgen::Generate(Tables(), n);
    ASSERT_TRUE(a && b) << n;
    EXPECT_EQ(a->text, b->text) << n;
    EXPECT_EQ(a->sub, b->sub) << n;
    EXPECT_EQ(Problems(a->text, n), "") << n;
    levelgen::Tuning tuning;
    tuning.moves = 17;
    const auto moved = levelgen::Generate(Tables(), n, tuning);
    ASSERT_TRUE(moved) << n;
    EXPECT_EQ(moved->level.moves, 17) << n;
    tuning.stars = std::array{1200, 5400, 9100};
    const auto starred = levelgen::Generate(Tables(), n, tuning);
    ASSERT_TRUE(starred) << n;
    EXPECT_NE(starred->text.find("\"levelMasteryScore2\": 5400,"), std::string::npos) << n;
    tuning.stars.reset();
    // Shrinking keeps the level sound; a redraw moves to other sub-seeds.
    tuning.shrink = 2;
    tuning.redraw = 1;
    const auto shrunk = levelgen::Generate(Tables(), n, tuning);
    ASSERT_TRUE(shrunk) << n;
    EXPECT_GE(shrunk->sub, levelgen::kSubSeeds) << n;
    EXPECT_EQ(Problems(shrunk->text, n), "") << n;
    // Past the last work step each step takes a colour away, down to four.
    tuning.shrink = levelgen::kWorkSteps;
    const auto smallest = levelgen::Generate(Tables(), n, tuning);
    tuning.shrink = levelgen::kWorkSteps + 1;
    const auto fewer = levelgen::Generate(Tables(), n, tuning);
    ASSERT_TRUE(smallest && fewer) << n;
    EXPECT_EQ(fewer->level.colours, std::max(4, smallest->level.colours - 1)) << n;
    EXPECT_EQ(Problems(fewer->text, n), "") << n;
  }
}

// The shipped levels 61-1500 are what the generator writes with the manifest's moves: regenerating them
// changes nothing, so a change of the generator without a version bump shows here. (That every level is
// shipped is the level files' test.)
TEST(LevelGenTest, TheShippedGeneratedLevelsAreWhatTheGeneratorWrites) {
  const auto manifest = levelgen::Manifest::Read(MATCH3_SOURCE_DIR "/tools/levels/manifest.txt");
  const std::filesystem::path folder = std::filesystem::path(kAssets) / "Data" / "Level";
  std::string differing;
  int count = 0;
  for (int n = levelgen::kFirstLevel; n <= levelgen::kLastLevel; ++n) {
    const auto file = folder / ("lv" + std::to_string(n) + ".json");
    if (!std::filesystem::exists(file)) continue;
    const auto level = levelgen::Generate(Tables(), n, levelgen::TuningOf(manifest, n));
    ASSERT_TRUE(level) << n;
    if (level->text != ReadFile(file) && ++count <= 20) differing += " " + std::to_string(n);
  }
  EXPECT_EQ(count, 0) << "levels that differ from the generator's output (run levelgen):" << differing
                      << (count > 20 ? " ..." : "");
}

// The type sequence: no type three times in a row, jam at most once in any five levels, four types or more
// in any ten.
// The rules hold for the drawn types and for the shipped ones (a level out of reach may change its type).
TEST(LevelGenTest, TheTypeSequenceKeepsItsRules) {
  const auto manifest = levelgen::Manifest::Read(MATCH3_SOURCE_DIR "/tools/levels/manifest.txt");
  std::vector<int> drawn, shipped;
  for (int n = levelgen::kFirstLevel; n <= levelgen::kLastLevel; ++n) {
    drawn.push_back(levelgen::TypeOf(n));
    const int retype = levelgen::TuningOf(manifest, n).retype;
    shipped.push_back(retype ? levelgen::RetypeOf(n, retype) : drawn.back());
    if (retype) {
      EXPECT_NE(shipped.back(), 1) << n;
    }
  }
  for (const auto& types : {drawn, shipped}) {
    for (size_t i = 0; i < types.size(); ++i) {
      const int n = levelgen::kFirstLevel + static_cast<int>(i);
      if (i >= 2) {
        EXPECT_FALSE(types[i] == types[i - 1] && types[i] == types[i - 2]) << n;
      }
      if (types[i] == 1) {
        for (size_t k = 1; k <= 4 && k <= i; ++k) EXPECT_NE(types[i - k], 1) << n;
      }
      if (i >= 9) {
        std::set<int> last(types.begin() + static_cast<long>(i) - 9, types.begin() + static_cast<long>(i) + 1);
        EXPECT_GE(last.size(), 4u) << n;
      }
    }
  }
}

// The band curve's offsets: bosses lower (less inside a key window), breathers and showcases higher.
TEST(LevelGenTest, TheTargetWinRateFollowsTheBandsAndTheirOffsets) {
  struct Case {
    int n;
    double rate;
  };
  // 140 a boss, 150 and 1500 bosses in a key window, 61 and 151 breathers, 125 a fifth, 126 a showcase.
  const Case cases[] = {{61, 0.85},   {140, 0.456}, {150, 0.51},  {151, 0.71}, {125, 0.669},
                        {126, 0.748}, {1490, 0.28}, {1499, 0.40}, {1500, 0.35}};
  for (const auto& c : cases) EXPECT_NEAR(levelgen::TargetWinRate(c.n), c.rate, 0.006) << c.n;
}

TEST(LevelGenTest, TheManifestKeepsFieldsItDoesNotKnow) {
  const auto dir = std::filesystem::temp_directory_path() / "levelgen_manifest_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "manifest.txt").string();
  std::ofstream(path) << "# head\nn=70 moves=21 rand_win=0.500 gate=ok\nnot a line\nn=69 moves=x\n";
  auto m = levelgen::Manifest::Read(path);
  EXPECT_EQ(m.Int(70, "moves"), 21);
  EXPECT_EQ(m.Int(69, "moves"), std::nullopt);
  // Measured star scores are taken only as three rising scores above 0.
  levelgen::Manifest scores;
  for (auto [text, ok] : {std::pair{"500,900,1400", true},
                          {"900,500,1400", false},
                          {"0,500,900", false},
                          {"500,900", false},
                          {"500,900,1400,2000", false},
                          {"500,x,1400", false}}) {
    scores.At(72)["star_scores"] = text;
    EXPECT_EQ(scores.Stars(72).has_value(), ok) << text;
  }
  scores.At(72)["star_scores"] = "500,900,1400";
  EXPECT_EQ(scores.Stars(72), (std::array{500, 900, 1400}));
  EXPECT_EQ(scores.Stars(73), std::nullopt);
  m.At(71)["moves"] = "30";
  ASSERT_TRUE(m.Write(path));
  EXPECT_EQ(ReadFile(path), "# head\nn=69 moves=x\nn=70 gate=ok moves=21 rand_win=0.500\nn=71 moves=30\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
