// The art and sounds generated at build time (tools/artgen) into the asset overlay: what the board and the
// clip manifest name resolves to a generated file of its size and length, and a second generation writes the
// same bytes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Assets.h"
#include "engine/Json.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Reads a whole file unchanged. A file that cannot be opened gives an empty string and no error,
// so callers have to notice that themselves.
std::string Bytes(const fs::path& p) {
  std::ostringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// Runs the generator as a child process, waits for it and returns its exit code, or -1 if it could
// not be started or did not exit normally.
int RunGenerator(const fs::path& out) {
  std::vector<std::string> args{MATCH3_ARTGEN, MATCH3_ASSET_DIR, out.string()};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn. The
  // list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Silences standard output only; error output still reaches the test log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // With this value WIFEXITED is false, so a failed spawn ends as -1 and not as a successful 0.
  int status = -1;
  if (posix_spawn(&pid, MATCH3_ARTGEN, &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Maps each file's path relative to the root to its content, so trees in different places can be
// compared. Files named ".generated" are left out of the comparison.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() != ".generated")
      files[fs::relative(e.path(), root).generic_string()] = Bytes(e.path());
  return files;
}

TEST(GeneratedAssetsTest, ASecondGenerationWritesTheSameFilesAsTheBuildHas) {
  testsupport::TempDir a;
  ASSERT_EQ(RunGenerator(a.path()), 0);
  const auto first = Tree(a.path());
  // Taken between the two runs, because a rewrite with the same bytes would show only in the file
  // time.
  const auto stamp = fs::last_write_time(a.path() / "GameScene/GameObj/Element/Candy/candy_1.png");
  ASSERT_EQ(RunGenerator(a.path()), 0);  // over its own output: nothing changes, nothing is rewritten
  EXPECT_EQ(fs::last_write_time(a.path() / "GameScene/GameObj/Element/Candy/candy_1.png"), stamp);
  // Compared inside EXPECT_TRUE so that a failure does not print the contents of every file.
  EXPECT_TRUE(Tree(a.path()) == first);
  ASSERT_FALSE(engine::DefaultAssetOverlayRoot().empty());
  const auto built = Tree(engine::DefaultAssetOverlayRoot());
  // Checked separately so that missing or extra files show up as two readable numbers.
  EXPECT_EQ(built.size(), first.size());
  EXPECT_TRUE(built == first);
}

class GeneratedArtTest : public testsupport::EngineFixture {};

// Board art by folder, with its size in cells (76 px each).
TEST_F(GeneratedArtTest, BoardSpritesResolveToFilesOfTheirCellSize) {
  struct Case {
    std::string path;
    int cellsWide, cellsHigh;
  };
  const std::string el = "GameScene/GameObj/Element/";
  std::vector<Case> cases = {{el + "Candy/colorbomb", 1, 1},
                             {el + "Candy/cake", 2, 2},
                             {el + "Candy/strawberry_2", 2, 2},
                             {el + "Collect/collect_3x2", 3, 2},
                             {el + "Collect/collect_2x3_shadow", 2, 3},
                             {el + "Top/net", 1, 1},
                             {el + "Down/jam", 1, 1},
                             {el + "Corner/outside_4", 1, 1},
                             {el + "Skill/skill_t_6", 1, 1},
                             {el + "Shadow/skill_l", 1, 1},
                             {el + "Cell/game_underframe_1", 1, 1}};
  for (int i = 1; i <= 6; ++i) cases.push_back({el + "Candy/candy_" + std::to_string(i), 1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto file = eng().assets().Resolve(c.path, engine::AssetKind::Sprite);
    ASSERT_TRUE(file);
    // The file must come from the overlay; one of the same name under another root would not show
    // that it was generated.
    EXPECT_TRUE(file->string().starts_with(engine::DefaultAssetOverlayRoot().string())) << *file;
    auto tex = eng().assets().LoadTexture(c.path);
    ASSERT_TRUE(tex && tex->readable);
    // For example, collect_3x2 has to be 228 by 152 pixels.
    EXPECT_EQ(tex->width, 76 * c.cellsWide);
    EXPECT_EQ(tex->height, 76 * c.cellsHigh);
  }
  // The six colours tell apart at a glance: their centres differ, and the tile is opaque all over.
  std::set<std::tuple<int, int, int>> centres;
  for (int i = 1; i <= 6; ++i) {
    auto tex = eng().assets().LoadTexture(el + "Candy/candy_" + std::to_string(i));
    const engine::Color c = tex->GetPixel(38, 38);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Rounding to tenths makes near shades count as one colour: 0.52 and 0.54 both become 5. Six
    // entries therefore need a visible step in at least one channel between every pair.
    centres.insert({std::lround(c.r * 10), std::lround(c.g * 10), std::lround(c.b * 10)});
  }
  EXPECT_EQ(centres.size(), 6u);
  auto tile = eng().assets().LoadTexture(el + "Cell/game_underframe_1");
  // Steps of 5 from 0 to 75 include both outer edges, where transparent pixels would be likeliest,
  // with 256 samples instead of 5776.
  for (int y = 0; y < 76; y += 5)
    for (int x = 0; x < 76; x += 5) EXPECT_FLOAT_EQ(tile->GetPixel(x, y).a, 1.0f);
}

// Reads n bytes, at most 4, with the lowest first: 0x10 0x02 gives 0x0210, or 528. The cast keeps
// bytes above 127 from turning negative. The range is not checked, so the caller must know that
// the bytes exist.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

TEST_F(GeneratedArtTest, EveryListedClipIsAWaveOfItsListedLength) {
  const auto manifest = engine::Json::parse(Bytes(fs::path(MATCH3_ASSET_DIR) / "Config/AudioClips.json"));
  // An empty manifest would skip the loop and pass without checking anything.
  ASSERT_GT(manifest.size(), 0u);
  for (const auto& [path, length] : manifest.items()) {
    SCOPED_TRACE(path);
    auto file = eng().assets().Resolve(path, engine::AssetKind::Audio);
    ASSERT_TRUE(file);
    const std::string wav = Bytes(*file);
    // The header fields below are read at fixed offsets up to byte 43, so this must come first.
    ASSERT_GE(wav.size(), 44u);
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    ASSERT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // These offsets hold only when the data chunk directly follows a 16-byte format block; the
    // size check below would expose extra chunks.
    const uint32_t rate = Le(wav, 24, 4), bytesPerFrame = Le(wav, 32, 2), data = Le(wav, 40, 4);
    EXPECT_EQ(wav.size(), 44u + data);
    const double seconds = static_cast<double>(data) / bytesPerFrame / rate;
    // A file holds whole frames, so its length may differ from the listed one by up to one frame.
    // The engine's own answer below must match the manifest itself.
    EXPECT_NEAR(seconds, length.get<double>(), 1.0 / rate);
    EXPECT_DOUBLE_EQ(eng().assets().ClipLength(path), length.get<double>());
  }
}

}  // namespace
