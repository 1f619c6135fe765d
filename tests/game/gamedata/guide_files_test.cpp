// The shipped guide files against the boards of their levels, and the guide validator on broken files (see
// GuideValidator.h).

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/Json.h"
#include "tests/game/gamedata/GuideValidator.h"

namespace {

namespace fs = std::filesystem;
// Tests read the guides straight from the asset folder named at compile time, so no engine has to
// run for them.
const fs::path kData = fs::path(MATCH3_ASSET_DIR) / "Data";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string here, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Puts each problem on its own indented line. An empty list gives "", so comparing the result with
// "" both checks for soundness and prints every problem on failure.
std::string Lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += "\n  " + p;
  return out;
}

// The levels of the files "Guid_<N>.json".
std::set<int> GuideLevels() {
  std::set<int> out;
  // A missing folder gives an empty set, which the test below then reports as one missing guide
  // per guided level.
  if (!fs::is_directory(kData / "Guide")) return out;
  for (const auto& entry : fs::directory_iterator(kData / "Guide")) {
    const std::string stem = entry.path().stem().string();
    int n = 0;
    // Parsing starts after the five characters of "Guid_", so "Guid_12" gives n = 12. The min
    // keeps the start inside a stem shorter than that.
    const auto [end, ec] =
        std::from_chars(stem.data() + std::min<size_t>(5, stem.size()), stem.data() + stem.size(), n);
    // from_chars stops at the first character that is not a digit, so the end check is what turns
    // down a stem like "Guid_12a". The n >= 1 part turns down zero and negative numbers.
    EXPECT_TRUE(stem.starts_with("Guid_") && entry.path().extension() == ".json" && ec == std::errc() &&
                end == stem.data() + stem.size() && n >= 1)
        << entry.path() << " is not named Guid_<N>.json";
    // A failed name check does not stop the walk: n still goes in, as 0 when no number could be
    // read.
    out.insert(n);
  }
  return out;
}

TEST(ShippedGuidesTest, EveryGuideFitsTheBoardOfItsLevelAndTheGuidedLevelsHaveOne) {
  const std::set<int> guides = GuideLevels();
  // The levels that introduce a mechanic the player acts on, and those that only show one.
  for (int n : {1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 13, 17, 18, 21, 22, 23, 24, 25, 11, 14,
                15, 19, 20, 27, 29, 32, 33, 36, 41, 42, 44, 45, 47, 52, 53, 54, 55, 57, 58, 59})
    EXPECT_TRUE(guides.count(n)) << "level " << n << " has no guide";
  for (int n : guides) {
    const fs::path level = kData / "Level" / ("lv" + std::to_string(n) + ".json");
    // Stops the test at the first guide without a level, because the lines below need that level's
    // board size.
    ASSERT_TRUE(fs::is_regular_file(level)) << "Guid_" << n << " belongs to no shipped level";
    const engine::Json doc = engine::Json::parse(ReadAll(level));
    const int width = doc["board"]["visibleSize"]["width"].get<int>();
    const int height = doc["board"]["visibleSize"]["height"].get<int>();
    const std::string name = "Data/Guide/Guid_" + std::to_string(n) + ".json";
    // The validator takes the rows first and the columns second, hence height before width.
    EXPECT_EQ(Lines(guidecheck::ValidateGuide(name, ReadAll(kData / "Guide" / ("Guid_" + std::to_string(n) + ".json")),
                                              height, width)),
              "");
  }
}

TEST(GuideValidatorTest, ReportsEachBrokenRule) {
  // A sound swap step for a board of 2 rows and 3 columns: its two "2" cells, [1][0] and [1][1],
  // lie side by side. Cells and positions mix numbers with digit strings on purpose, since both
  // forms must pass.
  const std::string swap =
      R"({"GuideType": 1, "ShowPanel": 1, "PanelText": "Swap", "PanelPosX": 0, "PanelPosY": "380",
          "GuideCandy": [["0", "0", "0"], [2, "2", "0"]]})";
  // Both arguments are pasted in as raw JSON, so a case can pass a quoted count, a misnamed step
  // or a wrong value type.
  auto file = [](const std::string& count, const std::string& steps) {
    return R"({"GuideCount": )" + count + R"(, "GuideList": {)" + steps + "}}";
  };
  // Each broken text may break one rule only, because the loop below accepts exactly one problem
  // per case.
  const struct {
    const char* name;
    std::string text;
    const char* problem;  // nullptr: sound
  } cases[] = {
      {"sound (numbers and digit strings alike)", file("\"1\"", "\"Step1\": " + swap), nullptr},
      {"not JSON", "{", "not JSON"},
      {"count above the steps", file("2", "\"Step1\": " + swap), "\"GuideCount\" is 2 but \"GuideList\" has 1 steps"},
      {"a step misnamed", file("1", "\"Step2\": " + swap), "GuideList.Step1 is missing or not an object"},
      {"type 8",
       file("1", R"("Step1": {"GuideType": 8, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0})"),
       "GuideList.Step1.GuideType 8 is not 1 to 7"},
      {"a key missing", file("1", R"("Step1": {"GuideType": 2, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0})"),
       "GuideList.Step1.PanelPosY is missing or not an integer"},
      {"a float",
       file("1", R"("Step1": {"GuideType": 2, "ShowPanel": 1.5, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0})"),
       "GuideList.Step1.ShowPanel is missing or not an integer"},
      {"rows short",
       file(
           "1",
           R"("Step1": {"GuideType": 7, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0, "GuideCandy": [["0", "0", "0"]]})"),
       "GuideList.Step1.GuideCandy is not 2 rows"},
      {"a row long",
       file(
           "1",
           R"("Step1": {"GuideType": 7, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0, "GuideCandy": [["0", "0", "0"], ["0", "0", "0", "0"]]})"),
       "GuideList.Step1.GuideCandy[1] is not 3 cells"},
      {"one \"2\" cell",
       file(
           "1",
           R"("Step1": {"GuideType": 1, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0, "GuideCandy": [["0", "0", "0"], ["2", "0", "0"]]})"),
       "a swap step without exactly two neighbouring \"2\" cells"},
      {"two \"2\" cells apart",
       file(
           "1",
           R"("Step1": {"GuideType": 1, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0, "GuideCandy": [["2", "0", "0"], ["0", "2", "0"]]})"),
       "a swap step without exactly two neighbouring \"2\" cells"},
      {"two booster cells",
       file(
           "1",
           R"("Step1": {"GuideType": 6, "ShowPanel": 1, "PanelText": "", "PanelPosX": 0, "PanelPosY": 0, "GuideCandy": [["1", "0", "0"], ["0", "1", "0"]]})"),
       "a booster-cell step marking 2 cells, not one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is checked as a board of 2 rows by 3 columns, so the grids above must have that
    // shape unless the shape is the fault.
    const std::vector<std::string> problems = guidecheck::ValidateGuide("Guid_9", c.text, 2, 3);
    if (!c.problem) {
      EXPECT_EQ(Lines(problems), "");
      continue;
    }
    // A second problem fails the case too, so one fault must not set off follow-up reports. It
    // also guards the reads of problems[0].
    ASSERT_EQ(problems.size(), 1u) << Lines(problems);
    EXPECT_TRUE(problems[0].starts_with("Guid_9: ")) << problems[0];
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
}

}  // namespace
