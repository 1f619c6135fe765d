/*
 * Tests how the match3 program reads its command line and judges its data folder. ParseCommandLine
 * and CheckDataFolder are called directly for exact texts, then RunGame plays whole runs and gives
 * back the exit code, stdout and stderr. A parse yields either options, or no options with an exit
 * code and text: 2 with one line on err for a refusal, 0 with the usage on out for help. Most
 * messages are compared whole, so a change of wording or of a limit must be made here too. The
 * folder tests each work in a temporary directory.
 */
#include "apps/match3/Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/apps/match3/GameRun.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using match3app::CheckDataFolder;
using match3app::ParseCommandLine;

// Cuts at each single space, so "--frames 10" gives "--frames" and "10". A space at the end adds
// nothing, while two in a row give an empty argument between them. The pieces are views into the
// given text, which must outlive them; the string literals passed here do.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const size_t end = line.find(' ');
    out.push_back(line.substr(0, end));
    // The last word needs its own branch: npos + 1 wraps to 0, so substr would return the same
    // text and the loop would never end.
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  }
  return out;
}

TEST(CommandLine, BadValuesAndUnknownOptionsExitTwoWithOneLineNamingTheOptionAndWhatItTakes) {
  struct Case {
    std::vector<std::string_view> args;
    // The message without its "match3: " start and its newline, which the loop below adds.
    std::string err;
  };
  // The shared message starts end in "not ", so that each case adds just the quoted value it
  // expects to see repeated.
  const std::string frames = "--frames takes a whole number of frames from 0 to 5184000, not ";
  const std::string seconds = "--seconds takes a number of seconds from 0 to 86400, not ";
  const std::string seed = "--seed takes a whole number from 0 to 4294967295, not ";
  const std::string scene = "--change-scene takes LevelScene, GameScene or MainScene, not ";
  const std::string story =
      "--story takes dialogue rows joined by \"*\", for example \"A1*A2\" (rows A1 to A599), not ";
  // Values just past a limit stand beside plain nonsense: 5184001 is one too many frames, and
  // 4294967296 is one more than a uint32_t holds. Empty values are written as lists, since Split
  // gives no empty last argument. A newline inside a value comes back as "?", which keeps the
  // message on one line. The later cases are values that are fine alone but clash with, or lack,
  // another option.
  const std::vector<Case> cases = {
      {Split("--seconds nan"), seconds + "\"nan\""},
      {Split("--seconds inf"), seconds + "\"inf\""},
      {Split("--seconds -5"), seconds + "\"-5\""},
      {Split("--seconds 86400.5"), seconds + "\"86400.5\""},
      {Split("--seconds 3s"), seconds + "\"3s\""},
      {Split("--frames 99999999999"), frames + "\"99999999999\""},
      {Split("--frames 5184001"), frames + "\"5184001\""},
      {Split("--frames -1"), frames + "\"-1\""},
      {Split("--frames abc"), frames + "\"abc\""},
      {Split("--frames 1.5"), frames + "\"1.5\""},
      {{"--frames", ""}, frames + "\"\""},
      {{"--frames", "1\n2"}, frames + "\"1?2\""},
      {Split("--seed abc"), seed + "\"abc\""},
      {Split("--seed -1"), seed + "\"-1\""},
      {Split("--seed 4294967296"), seed + "\"4294967296\""},
      {Split("--change-scene Nowhere"), scene + "\"Nowhere\""},
      {Split("--change-scene LoadingScene"), scene + "\"LoadingScene\""},
      {Split("--store success,maybe"),
       "--store takes answers separated by commas: success, cancel, failure, error, pending, duplicate or forged, "
       "not \"success,maybe\""},
      {{"--data", ""}, "--data takes a folder the game can read and write (made when missing), not \"\""},
      {Split("--story A1*"), story + "\"A1*\""},
      {Split("--story A600"), story + "\"A600\""},
      {Split("--story A0*A2"), story + "\"A0*A2\""},
      {Split("--story B1"), story + "\"B1\""},
      {Split("--story A01"), story + "\"A01\""},
      {Split("--alt-map live"), "--alt-map takes chunk or slice, not \"live\""},
      {Split("--frames"), "--frames needs a value: a whole number of frames from 0 to 5184000"},
      {Split("--dev --seed"), "--seed needs a value: a whole number from 0 to 4294967295"},
      {Split("--data"), "--data needs a value: a folder the game can read and write (made when missing)"},
      {Split("--fast"), "unknown option \"--fast\"; match3 --help lists the options"},
      {Split("-h"), "unknown option \"-h\"; match3 --help lists the options"},
      {Split("--frames 10 extra"), "unknown option \"extra\"; match3 --help lists the options"},
      {Split("--frames 10 --seconds 2"), "--frames and --seconds take one or the other, not both"},
      {Split("--level 0"), "--level takes a level number from 1 to 1500, not \"0\""},
      {Split("--level 1501"), "--level takes a level number from 1 to 1500, not \"1501\""},
      {Split("--level 2x"), "--level takes a level number from 1 to 1500, not \"2x\""},
      {Split("--level 1 --policy best"), "--policy takes hint, rand or greedy, not \"best\""},
      {Split("--policy rand"), "--policy plays a level: give --level N too"},
      {Split("--record run.txt"), "--record plays a level: give --level N too"},
      {Split("--level 3 --press LevelSceneBtn.PlayGame"),
       "--level and --replay reach the level themselves; leave out --change-scene and --press"},
      {Split("--level 3 --streak -1"), "--streak takes a win streak from 0 to 1000, not \"-1\""},
      {Split("--level 3 --boosters 1,1"),
       "--boosters takes pre-level boosters 1 to 3 joined by \",\", each once, for example 1,3, not \"1,1\""},
      {Split("--level 3 --boosters 4"),
       "--boosters takes pre-level boosters 1 to 3 joined by \",\", each once, for example 1,3, not \"4\""},
      {Split("--boosters 1"),
       "--streak and --boosters set up a --level play: give --level N (a replay takes its record's start)"},
      {Split("--skip-bonus"), "--skip-bonus plays a level: give --level N or --replay FILE too"},
      {Split("--level 3 --streak 2 --record r.txt"),
       "--record keeps no win streak or boosters: leave out --streak and --boosters to record a run"},
      {Split("--summary"),
       "--summary, --seeds, --fast-player and --level-file set up a --level play: give --level N too"},
      {Split("--level 3 --seeds 1-4"), "--seeds plays one seed after another: give --summary too"},
      {Split("--level 3 --summary --seeds 4-1"),
       "--seeds takes a range of seeds A-B, A <= B, each from 0 to 4294967295, not \"4-1\""},
      {Split("--level 3 --summary --seeds 4"),
       "--seeds takes a range of seeds A-B, A <= B, each from 0 to 4294967295, not \"4\""},
      {Split("--level 3 --summary --seeds 1-2 --seed 1"), "--seeds and --seed take one or the other, not both"},
      {Split("--level 3 --summary --record r.txt"), "--summary prints figures, not records: leave out --record"},
      {Split("--level 3 --fast-player --record r.txt"),
       "--record keeps neither --fast-player nor --level-file: leave them out to record a run"},
      {Split("--replay run.txt --seed 4"),
       "--replay takes the level, seed and policy from its record; give it without --level, --policy, --seed and "
       "--record"},
  };
  // The expected text is printed with a failed check because EXPECT goes on to the next case, and
  // the line number alone would not tell which one failed.
  for (const Case& c : cases) {
    const match3app::CommandLine cl = ParseCommandLine(c.args);
    EXPECT_FALSE(cl.options) << c.err;
    EXPECT_EQ(cl.exitCode, 2) << c.err;
    // Comparing the whole text also proves that just one problem is reported and that the message
    // ends in a single newline.
    EXPECT_EQ(cl.err, "match3: " + c.err + "\n");
    EXPECT_EQ(cl.out, "") << c.err;
  }
}

// The refusal lists every name --press takes, map buttons and window buttons alike.
TEST(CommandLine, AnUnknownPressExitsTwoWithTheListOfPresses) {
  // Each name fails in its own way: an unknown button of a known owner (twice), an unknown owner
  // with a real button name, a button without an owner, and an owner with nothing after the dot.
  for (std::string_view bad :
       {"LevelSceneBtn.Nothing", "SigninWindow.Nothing", "Nowhere.OnClickSignin", "OnClickSignin", "SigninWindow."}) {
    const match3app::CommandLine cl = ParseCommandLine({"--press", bad});
    EXPECT_FALSE(cl.options) << bad;
    EXPECT_EQ(cl.exitCode, 2) << bad;
    // Only the start, the end and a few names between them are checked, so a new button can join
    // the list without a change here.
    EXPECT_TRUE(cl.err.starts_with("match3: --press takes a map button or a window's button: LevelSceneBtn."))
        << cl.err;
    EXPECT_TRUE(cl.err.ends_with(", not \"" + std::string(bad) + "\"\n")) << cl.err;
    for (std::string_view listed : {"LevelSceneBtn.PlayGame", "SigninWindow.OnClickSignin", "SigninWindow.OnClickAD",
                                    "ADSWindow.OnClickFreeADS", "ADSWindow.OnClickClose"})
      EXPECT_NE(cl.err.find(listed), std::string::npos) << listed;
  }
}

TEST(CommandLine, HelpPrintsTheUsageWithTheLimitsAndExitsZero) {
  // The last line has a bad value after --help and must still print the usage, so help wins over
  // an error that follows it.
  for (const auto& args : {Split("--help"), Split("--frames 3 --help"), Split("--help --frames abc")}) {
    const match3app::CommandLine cl = ParseCommandLine(args);
    // Help gives no options although the exit code is 0, so a caller has to test options, not the
    // code, to know whether to start the game.
    EXPECT_FALSE(cl.options);
    EXPECT_EQ(cl.exitCode, 0);
    EXPECT_EQ(cl.out, match3app::Usage());
    EXPECT_EQ(cl.err, "");
  }
  // The loop compares Usage() with itself and would pass with any text; these checks tie it to
  // fixed words and to the limits the parser enforces.
  EXPECT_TRUE(match3app::Usage().starts_with("usage: match3 "));
  EXPECT_NE(match3app::Usage().find("N from 0 to 5184000"), std::string::npos);
  EXPECT_NE(match3app::Usage().find("S from 0 to 86400"), std::string::npos);
}

TEST(CommandLine, GoodValuesAreTakenAsGiven) {
  struct Case {
    std::string_view line;
    // -1 stands for no frame count given, which is also what a line with --seconds leaves here.
    int frames;
    // Stays at the default of 10 when --seconds is absent, even if --frames sets the length.
    double seconds;
    bool lengthGiven = true;  // else a window run lasts until closed
    bool fixedStep = false;
  };
  // The empty line splits into no arguments and so shows the defaults. Both ends of each range are
  // accepted, and seconds may have a fraction or an exponent: 1e3 is read as 1000.
  for (const Case& c : std::vector<Case>{{"", -1, 10, false},
                                         {"--fixed-step", -1, 10, false, true},
                                         {"--frames 0", 0, 10},
                                         {"--frames 5184000 --fixed-step", 5184000, 10, true, true},
                                         {"--seconds 0", -1, 0},
                                         {"--seconds 2.5", -1, 2.5},
                                         {"--seconds 86400", -1, 86400},
                                         {"--seconds 1e3", -1, 1000}}) {
    const match3app::CommandLine cl = ParseCommandLine(Split(c.line));
    // ASSERT leaves the test here, since the lines below read through options and must not do so
    // when it is empty.
    ASSERT_TRUE(cl.options) << c.line << ": " << cl.err;
    EXPECT_EQ(cl.options->frames, c.frames) << c.line;
    EXPECT_DOUBLE_EQ(cl.options->seconds, c.seconds) << c.line;
    EXPECT_EQ(cl.options->lengthGiven, c.lengthGiven) << c.line;
    EXPECT_EQ(cl.options->fixedStep, c.fixedStep) << c.line;
    EXPECT_EQ(cl.exitCode, 0);
    EXPECT_EQ(cl.out + cl.err, "");
  }
  // Repeated options follow two rules: a second --seed replaces the first, while each
  // --change-scene and --press is added to a queue. The line also carries the largest seed and the
  // last story row, A599.
  const match3app::CommandLine all = ParseCommandLine(
      Split("--seed 4294967295 --data /tmp/m3 --dev --accept-privacy --change-scene GameScene --change-scene "
            "LevelScene --seed 0 --store pending,success --press LevelSceneBtn.PlayGame --press SigninWindow.OnClickAD "
            "--press "
            "LevelSceneBtn.ClickShop --story A1*A599 --alt-map slice"));
  ASSERT_TRUE(all.options) << all.err;
  EXPECT_EQ(all.options->seed, 0u);  // the last one counts
  EXPECT_EQ(all.options->dataDir, "/tmp/m3");
  EXPECT_TRUE(all.options->development);
  EXPECT_TRUE(all.options->acceptPrivacy);
  // Order matters in both queues: the names must stand as they were given on the line.
  EXPECT_EQ(all.options->changes, (std::deque<std::string>{"GameScene", "LevelScene"}));
  EXPECT_EQ(all.options->presses,
            (std::deque<std::string>{"LevelSceneBtn.PlayGame", "SigninWindow.OnClickAD", "LevelSceneBtn.ClickShop"}));
  EXPECT_EQ(all.options->story, "A1*A599");
  EXPECT_EQ(all.options->altMap, "slice");
  EXPECT_EQ(all.options->store,
            (std::vector<platform::StoreAnswer>{platform::StoreAnswer::Pending, platform::StoreAnswer::Success}));
  const match3app::CommandLine play = ParseCommandLine(Split("--level 1500 --policy rand --record r.txt"));
  ASSERT_TRUE(play.options) << play.err;
  EXPECT_EQ(play.options->level, 1500);
  EXPECT_EQ(play.options->policy, PlayPolicy::Rand);
  EXPECT_EQ(play.options->recordPath, "r.txt");
  // Playing a level does not count as giving a length, so a caller can still tell that neither
  // --frames nor --seconds was used.
  EXPECT_FALSE(play.options->lengthGiven);
  const match3app::CommandLine start = ParseCommandLine(Split("--level 60 --streak 3 --boosters 3,1"));
  ASSERT_TRUE(start.options) << start.err;
  EXPECT_EQ(start.options->streak, 3);
  // The boosters keep the order typed, 3 before 1; they are not sorted.
  EXPECT_EQ(start.options->boosters, (std::vector<int>{3, 1}));
  EXPECT_FALSE(start.options->skipBonus);
  // --skip-bonus is refused alone, but a replay satisfies it just as --level does.
  const match3app::CommandLine skip = ParseCommandLine(Split("--replay run.txt --skip-bonus"));
  ASSERT_TRUE(skip.options) << skip.err;
  EXPECT_TRUE(skip.options->skipBonus);
  const match3app::CommandLine batch =
      ParseCommandLine(Split("--level 7 --summary --seeds 3-4294967295 --fast-player --level-file lv.json"));
  ASSERT_TRUE(batch.options) << batch.err;
  EXPECT_TRUE(batch.options->summary);
  // The upper end is the largest uint32_t, so the range has to be read without passing through a
  // signed 32-bit type.
  EXPECT_EQ(batch.options->seeds, (std::pair<uint32_t, uint32_t>{3, 4294967295u}));
  EXPECT_TRUE(batch.options->fastPlayer);
  EXPECT_EQ(batch.options->levelFile, "lv.json");
}

// GoogleTest builds a new fixture object for each test, so no test sees files left by another.
class DataFolder : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  // Writes one byte and returns the path for use in place. The stream is a temporary that closes
  // at the end of its statement, so the byte is written before the return. The parent folder must
  // exist already, as a failed open is not reported.
  fs::path File(const fs::path& p) {
    std::ofstream(p) << "x";
    return p;
  }
};

TEST_F(DataFolder, AFileOrARecordFileOrAFolderThatCannotBeMadeIsRefused) {
  const fs::path file = File(dir.path() / "file");
  fs::create_directories(dir.path() / "withRecord");
  // A plain file takes the name that the game needs for its records folder.
  File(dir.path() / "withRecord" / "Record");
  const std::string takes = "; --data takes a folder the game can read and write (made when missing)\n";
  struct Case {
    fs::path folder;
    std::string why;
  };
  // The third path runs through a file two levels up; the message must name that file, the part
  // that blocks the way, and not the whole path.
  for (const Case& c : std::vector<Case>{
           {file, "it is not a folder"},
           {dir.path() / "withRecord", "it holds a file \"Record\" where the game keeps its records"},
           {file / "sub" / "deeper", "it cannot be made, as \"" + file.string() + "\" is not a folder"},
       }) {
    // With true the message speaks of the --data option the player gave; with false, below, it
    // speaks of the data folder and suggests --data as the way out.
    EXPECT_EQ(CheckDataFolder(c.folder, true),
              "match3: --data \"" + c.folder.string() + "\" is not a usable folder: " + c.why + takes);
  }
  EXPECT_EQ(CheckDataFolder(file, false), "match3: the data folder \"" + file.string() +
                                              "\" is not usable: it is not a folder; give another with --data DIR\n");
}

TEST_F(DataFolder, AnExistingFolderOrOneThatCanBeMadeIsTakenAndNothingIsWrittenByTheCheck) {
  fs::create_directories(dir.path() / "used" / "Record");
  // nullopt means the folder can be used; otherwise the result holds the message to print.
  EXPECT_EQ(CheckDataFolder(dir.path() / "used", true), std::nullopt);
  EXPECT_EQ(CheckDataFolder(dir.path() / "new" / "deeper", true), std::nullopt);
  // Looks at the first missing part of the path, so that not even half of "new/deeper" may have
  // been made.
  EXPECT_FALSE(fs::exists(dir.path() / "new"));
}

// An environment variable unset for the scope.
struct Unset {
  std::string name;
  // Empty if the variable was not set at all, which differs from being set to an empty string; the
  // destructor then leaves it unset.
  std::optional<std::string> value;
  explicit Unset(std::string n) : name(std::move(n)) {
    // The value is copied before unsetenv, because the pointer from getenv may not stay valid once
    // the environment changes.
    if (const char* v = std::getenv(name.c_str())) value = v;
    unsetenv(name.c_str());
  }
  ~Unset() {
    if (value) setenv(name.c_str(), value->c_str(), 1);
  }
};

TEST_F(DataFolder, TheGameExitsTwoOnARefusedLineWithoutWritingAndZeroOnHelp) {
  const fs::path file = File(dir.path() / "file");
  const fs::path missing = dir.path() / "missing";

  // The folder is good and the frame count is bad, so the line must be refused before the folder
  // is made.
  GameRun bad = RunGame({"--data", missing.string(), "--frames", "abc"}, dir.path());
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "match3: --frames takes a whole number of frames from 0 to 5184000, not \"abc\"\n");
  EXPECT_FALSE(fs::exists(missing));

  GameRun onFile = RunGame({"--data", file.string(), "--frames", "1"}, dir.path());
  EXPECT_EQ(onFile.code, 2);
  EXPECT_EQ(onFile.out, "");
  EXPECT_TRUE(onFile.err.starts_with("match3: --data \"" + file.string() + "\" is not a usable folder")) << onFile.err;
  // Still the one byte that File wrote: the refused run neither emptied nor replaced it.
  EXPECT_EQ(fs::file_size(file), 1u);

  GameRun help = RunGame({"--help"}, dir.path());
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, match3app::Usage());
  EXPECT_EQ(help.err, "");

  // The same missing path with a good line is now made, even for 0 frames. This shows that its
  // absence above came from the refusal and not from a path that could not be made.
  GameRun good = RunGame({"--data", missing.string(), "--frames", "0"}, dir.path());
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_NE(good.out.find("stopped after 0 frames"), std::string::npos) << good.out;
  EXPECT_TRUE(fs::is_directory(missing));
}

// Without a display the game says so in one line and runs headless as before.
TEST_F(DataFolder, WithNoDisplayTheGameRunsHeadlessAndExitsZero) {
  // All three are cleared, since SDL_VIDEODRIVER can pick a driver that needs no display. The
  // objects must have names: an unnamed one would restore its variable at the end of the
  // statement, before the run.
  Unset x11("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  GameRun run = RunGame({"--data", (dir.path() / "data").string(), "--frames", "3", "--fixed-step"}, dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "match3: no window, running headless: no display (DISPLAY and WAYLAND_DISPLAY are unset)\n");
  EXPECT_NE(run.out.find("stopped after 3 frames"), std::string::npos) << run.out;
}

// A headless run taps the settings window's buttons and prints the addresses they open.
TEST_F(DataFolder, HeadlessPressesOfTheSettingsWindowPrintTheAddressesOpened) {
  Unset x11("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  const std::string data = (dir.path() / "data").string();
  // Accepts the privacy terms in a run of its own; the second run uses the same data folder
  // without that option. ASSERT stops the test if this preparation fails.
  ASSERT_EQ(RunGame({"--data", data, "--seconds", "2", "--accept-privacy"}, dir.path()).code, 0);
  // The first press opens the settings window, and the others are buttons of that window, so it
  // has to come first.
  GameRun run = RunGame({"--data", data, "--seconds", "5", "--press", "LevelSceneBtn.ClickSetting", "--press",
                         "SettingWindow.OnClickMusic", "--press", "SettingWindow.OnClickRateus", "--press",
                         "SettingWindow.OnClickSupport"},
                        dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  // Each line is searched for by itself, so their order is not checked. The music button opens no
  // address and is known by its press line.
  for (const char* line : {"press SettingWindow.OnClickMusic\n",
                           "open https://store.zovana.example/store/apps/details?id=com.zovana.match3.puzzle.app\n",
                           "open mailto:support@zovana.example?subject=%E2%98%85Match3%E2%98%85%20Support%20Mail"
                           "&body=--------------------------------1.0.0%0D%0A\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

}  // namespace
