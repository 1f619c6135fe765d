// Headless level play through the executable: a bot run is the same on every run of one seed, ends in a
// result line, keeps away from the player's data, and its record replays to the same boards, or is refused
// once the shipped data changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/apps/match3/GameRun.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// Keeps whole lines in their printed order, time stamp included, so comparing the results for two
// runs compares the timing as well as the content.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

// A file that cannot be opened reads as an empty string; the checks on the text have to catch
// that.
std::string Read(const fs::path& p) {
  std::ostringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// GoogleTest builds a new fixture for every test, so `dir` is not shared between tests. Within a
// test, a later run overwrites the earlier stdout and stderr files, which does no harm because
// GameRun already holds their text.
class LevelPlay : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  // The player's own folder would be under here.
  std::vector<std::string> Env() const { return {"XDG_DATA_HOME=" + (dir.path() / "home").string()}; }
};

TEST_F(LevelPlay, OneSeedPrintsTheSameRunTwiceAndTheHintPolicyPlaysLevelOneToAResultAwayFromThePlayersData) {
  const GameRun first = RunGame({"--level", "1", "--seed", "7"}, dir.path(), Env());
  const GameRun second = RunGame({"--level", "1", "--seed", "7"}, dir.path(), Env());
  ASSERT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(first.err, "");
  // Through the map and the start window, a later start with nothing passed.
  EXPECT_NE(first.out.find("] map: Level 1 |"), std::string::npos) << first.out;
  EXPECT_EQ(LinesWith(first.out, "PrivacyPolicyWindow").size(), 0u) << first.out;
  EXPECT_NE(first.out.find("] scene loaded: GameScene"), std::string::npos);
  // The "] " ties the match to the end of the time stamp; the record file's move lines are looked
  // up below without it.
  const auto moves = LinesWith(first.out, "] move ");
  ASSERT_FALSE(moves.empty()) << first.out;
  const std::string& move = moves.front();
  EXPECT_TRUE(move.starts_with("[") && move.find("s] move 1: (") != std::string::npos) << move;
  // Steps over the ") " that closes the coordinates, to the direction letter. Were it missing,
  // npos + 2 would wrap round to 1, a character inside the stamp, and the "udlr" check would fail.
  const size_t at = move.find(") ") + 2;
  ASSERT_LT(at, move.size()) << move;
  EXPECT_NE(std::string_view("udlr").find(move[at]), std::string_view::npos) << move;
  EXPECT_NE(move.find(" | moves left 14 | score "), std::string::npos) << move;
  EXPECT_NE(move.find(" | target left "), std::string::npos) << move;
  EXPECT_EQ(LinesWith(first.out, "] board ").size(), moves.size());
  const auto result = LinesWith(first.out, "] result ");
  ASSERT_EQ(result.size(), 1u) << first.out;
  // A win, a loss and a stuck board all count as a finished play here; a "result error" line does
  // not.
  EXPECT_TRUE(result[0].find("] result win: ") != std::string::npos ||
              result[0].find("] result lose: ") != std::string::npos ||
              result[0].find("] result stuck: ") != std::string::npos)
      << result[0];
  // Env() points XDG_DATA_HOME at this folder, so its absence after two runs shows that neither
  // created it.
  EXPECT_FALSE(fs::exists(dir.path() / "home")) << "the player's folder was used";

  // Another seed plays another game.
  const GameRun other = RunGame({"--level", "1", "--seed", "8"}, dir.path(), Env());
  EXPECT_NE(LinesWith(other.out, "] board "), LinesWith(first.out, "] board "));
}

TEST_F(LevelPlay, ALevelThatCannotBeLoadedEndsInAnErrorLine) {
  const GameRun run = RunGame({"--level", "1500"}, dir.path(), Env());
  EXPECT_EQ(run.code, 1);
  const auto result = LinesWith(run.out, "] result ");
  ASSERT_EQ(result.size(), 1u) << run.out;
  EXPECT_NE(result[0].find("result error: CandyGameManage: level "), std::string::npos) << result[0];
}

// Four replays are told apart by exit code: 0 when every board matches, 1 when a move differs, 3
// when the data is not that of the record, 2 when the file is no record.
TEST_F(LevelPlay, ARecordedRunReplaysToTheSameBoardsAndARecordOnOtherDataIsNotReplayed) {
  const fs::path record = dir.path() / "run.txt";
  const GameRun played =
      RunGame({"--level", "2", "--seed", "3", "--policy", "rand", "--record", record.string()}, dir.path(), Env());
  ASSERT_EQ(played.code, 0) << played.out << played.err;
  const std::string text = Read(record);
  // Pins the order of the record's header. The value after "data " is left open, since it goes
  // with the shipped files.
  EXPECT_TRUE(text.starts_with("match3 run record\nlevel 2\nseed 3\npolicy rand\ndata ")) << text;
  const auto recordedMoves = LinesWith(text, "move ");
  ASSERT_EQ(recordedMoves.size(), LinesWith(played.out, "] move ").size()) << text;

  const GameRun replayed = RunGame({"--replay", record.string()}, dir.path(), Env());
  EXPECT_EQ(replayed.code, 0) << replayed.out;
  EXPECT_EQ(LinesWith(replayed.out, "] board "), LinesWith(played.out, "] board "));
  EXPECT_EQ(LinesWith(replayed.out, "] move "), LinesWith(played.out, "] move "));
  EXPECT_NE(replayed.out.find("replay: " + std::to_string(recordedMoves.size()) + " moves, every board as recorded"),
            std::string::npos)
      << replayed.out;

  // A record whose second board is not what the play gives.
  std::string tampered = text;
  // Index 1 is the second move, which is why the replay below has to name move 2.
  const size_t second = tampered.find(recordedMoves[1]);
  ASSERT_NE(second, std::string::npos);
  // Changes just the last character of the line, "0" to "1" or anything else to "0", so the record
  // keeps its length and layout and differs in content alone.
  tampered[second + recordedMoves[1].size() - 1] = tampered[second + recordedMoves[1].size() - 1] == '0' ? '1' : '0';
  std::ofstream(dir.path() / "tampered.txt") << tampered;
  const GameRun differs = RunGame({"--replay", (dir.path() / "tampered.txt").string()}, dir.path(), Env());
  EXPECT_EQ(differs.code, 1);
  EXPECT_NE(differs.out.find("replay: move 2 differs from the record"), std::string::npos) << differs.out;

  // The shipped data with one table cell changed.
  const fs::path assets = dir.path() / "assets";
  // Works on a copy, so the shipped folder stays as it is for the other tests.
  fs::copy(MATCH3_ASSET_DIR, assets, fs::copy_options::recursive);
  const fs::path table = assets / "Data" / "GameData" / "GameObj.csv";
  std::string rows = Read(table);
  // The leading newline holds the match to the start of a row. If the table could not be read or
  // the row was reworded, the assertion below stops the test before it replays unchanged data.
  const size_t cell = rows.find("\nA,0,candy_1,candy_1,candy_1,1,");
  ASSERT_NE(cell, std::string::npos);
  // 31 is the length of the searched text: 1 for the newline, 4 for "A,0,", 24 for three times
  // "candy_1," and 2 for "1,". Both texts are equally long, so the rest of the row does not move.
  rows.replace(cell, 31, "\nA,0,candy_1,candy_1,candy_1,2,");
  std::ofstream(table, std::ios::trunc) << rows;
  const GameRun changed =
      RunGame({"--replay", record.string()}, dir.path(), {"MATCH3_ASSETS=" + assets.string(), Env()[0]});
  EXPECT_EQ(changed.code, 3);
  EXPECT_NE(changed.out.find("replay: the data changed since the run was recorded"), std::string::npos) << changed.out;
  // The refusal has to come before play starts: not one move may be printed.
  EXPECT_EQ(LinesWith(changed.out, "] move ").size(), 0u);

  // Not a record at all.
  std::ofstream(dir.path() / "junk.txt") << "level 2\n";
  // The junk file has a level line but not the "match3 run record" heading. This complaint goes to
  // standard error, unlike the replay verdicts above.
  const GameRun junk = RunGame({"--replay", (dir.path() / "junk.txt").string()}, dir.path(), Env());
  EXPECT_EQ(junk.code, 2);
  EXPECT_TRUE(junk.err.starts_with("match3: --replay \"")) << junk.err;
}

// The level number and the level file disagree on purpose: the figures must carry 102 from the
// option, while the target of 22 can be traced to the text of level 5.
TEST_F(LevelPlay, TheSummaryPlaysEachSeedInProcessOnALevelFileGivenAndWritesNoData) {
  const fs::path lv = dir.path() / "lv.json";
  std::ofstream(lv) << Read(fs::path(MATCH3_ASSET_DIR) / "Data" / "Level" / "lv5.json");
  const GameRun run =
      RunGame({"--level", "102", "--level-file", lv.string(), "--policy", "rand", "--seeds", "4-6", "--summary"},
              dir.path(), Env());
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> plays = LinesWith(run.out, "play level=102 ");
  // The range "4-6" includes both ends, giving three plays in rising order: i = 0 is seed 4 and i
  // = 2 is seed 6.
  ASSERT_EQ(plays.size(), 3u) << run.out;
  for (size_t i = 0; i < plays.size(); ++i) {
    EXPECT_TRUE(plays[i].starts_with("play level=102 seed=" + std::to_string(4 + i) + " policy=rand result="))
        << plays[i];
    EXPECT_NE(plays[i].find(" target_total=22 "), std::string::npos) << "level 5's target: " << plays[i];
    EXPECT_NE(plays[i].find(" wall_ms="), std::string::npos) << plays[i];
  }
  EXPECT_TRUE(LinesWith(run.out, "] move ").empty()) << "figures only";
  EXPECT_FALSE(fs::exists(dir.path() / "home")) << "no player data on disk";

  // With a file that does not exist, the run must fail with status 2 and name the option, not fall
  // back to the shipped level 3.
  const GameRun missing =
      RunGame({"--level", "3", "--level-file", (dir.path() / "none.json").string(), "--summary"}, dir.path(), Env());
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("--level-file"), std::string::npos) << missing.err;
}

}  // namespace

namespace {

TEST_F(LevelPlay, TheChosenBoostersAreSpentByTheLevelStartBonus) {
  const GameRun run =
      RunGame({"--level", "60", "--seed", "2", "--boosters", "1,3", "--seconds", "8"}, dir.path(), Env());
  // The total of 2 together with one line for each chosen id rules out a booster spent twice or
  // one that was not chosen.
  EXPECT_EQ(LinesWith(run.out, "] goods leveconsume ").size(), 2u) << run.out;
  EXPECT_EQ(LinesWith(run.out, "] goods leveconsume 1 1 spent").size(), 1u) << run.out;
  EXPECT_EQ(LinesWith(run.out, "] goods leveconsume 3 1 spent").size(), 1u) << run.out;
  // The same level and seed without the option spends nothing, so the lines above come from
  // --boosters.
  const GameRun none = RunGame({"--level", "60", "--seed", "2", "--seconds", "8"}, dir.path(), Env());
  EXPECT_EQ(LinesWith(none.out, "] goods leveconsume ").size(), 0u) << none.out;
}

}  // namespace

namespace {

// The stamp of a printed line, in seconds.
double Stamp(const std::string& line) { return std::stod(line.substr(1)); }

TEST_F(LevelPlay, AWinEndsWhenTheWinWindowOpensAndTheSkipCutsTheBonusShort) {
  const GameRun full = RunGame({"--level", "1", "--seed", "7"}, dir.path(), Env());
  const GameRun skipped = RunGame({"--level", "1", "--seed", "7", "--skip-bonus"}, dir.path(), Env());
  // Filled in loop order: index 0 is the full run, index 1 the skipped one.
  double opened[2] = {0, 0};
  int k = 0;
  for (const GameRun* run : {&full, &skipped}) {
    ASSERT_EQ(run->code, 0) << run->out;
    const auto result = LinesWith(run->out, "] result ");
    ASSERT_EQ(result.size(), 1u) << run->out;
    // Both runs must win, since the bonus and its window follow a win; a loss would leave nothing
    // to compare.
    ASSERT_NE(result[0].find("] result win: target complete | moves left "), std::string::npos) << run->out;
    EXPECT_NE(result[0].find(" | stars "), std::string::npos) << result[0];
    const auto window = LinesWith(run->out, "] window opened: WinWindow");
    ASSERT_EQ(window.size(), 1u) << run->out;
    // Exact equality of doubles holds here because equal printed stamps parse to the same value.
    EXPECT_EQ(Stamp(window[0]), Stamp(result[0]));
    ASSERT_EQ(LinesWith(run->out, "] window opened: TipWinWindow").size(), 1u) << run->out;
    opened[k++] = Stamp(window[0]);
  }
  // The same moves up to the win; the skip opens the window sooner.
  EXPECT_EQ(LinesWith(full.out, "] move "), LinesWith(skipped.out, "] move "));
  // The move lines above match stamp for stamp, so the earlier opening can only come from the time
  // after the last move.
  EXPECT_LT(opened[1], opened[0]);
}

}  // namespace
