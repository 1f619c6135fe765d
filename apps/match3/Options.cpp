/*
 * Turns the command line into an Options value, or into an exit code with the text to print.
 * ParseCommandLine reads the arguments from left to right, checks each value as it comes, with
 * small parsers for numbers and lists, and words a refusal from the constant that says what the
 * option accepts. Conflicts between options are looked for after the loop, when their order on the
 * line no longer matters. CheckDataFolder is a separate step: it looks at the data folder on disk
 * and returns a message when the game could not use it.
 */
#include "apps/match3/Options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "game/app/ApplicationManager.h"
#include "game/app/WindowPresses.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelSceneBtn.h"

namespace match3app {

namespace fs = std::filesystem;

namespace {

// These texts are put after "needs a value:" and after "takes" alike, so each must read well in
// both places.
const std::string kFramesAccepts = "a whole number of frames from 0 to " + std::to_string(kMaxFrames);
// The cast drops the decimals that std::to_string prints for a double, as in 5.000000.
const std::string kSecondsAccepts = "a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
const std::string kSeedAccepts = "a whole number from 0 to 4294967295";
const std::string kDataAccepts = "a folder the game can read and write (made when missing)";
const std::string kStoreAccepts =
    "answers separated by commas: success, cancel, failure, error, pending, duplicate or forged";
// Every name --press takes, for its message.
std::string PressNames() {
  std::string names;
  for (const auto& [handler, method] : LevelSceneBtn::Handlers())
    names += (names.empty() ? "" : ", ") + std::string("LevelSceneBtn.") + std::string(handler);
  // The comma goes in unchecked because the map's names already stand before it; without map
  // handlers the list would open with a comma.
  for (const WindowPress& p : WindowPresses()) names += ", " + p.Name();
  return names;
}
const std::string kPressAccepts = "a map button or a window's button: " + PressNames();
const std::string kStoryAccepts = "dialogue rows joined by \"*\", for example \"A1*A2\" (rows A1 to A599)";
const std::string kAltMapAccepts = "chunk or slice";
const std::string kLevelAccepts = "a level number from 1 to " + std::to_string(UserData::kMaxLevel);
const std::string kPolicyAccepts = "hint, rand or greedy";
const std::string kStreakAccepts = "a win streak from 0 to 1000";
const std::string kBoostersAccepts = "pre-level boosters 1 to 3 joined by \",\", each once, for example 1,3";
const std::string kFileAccepts = "a file name";
const std::string kSeedsAccepts = "a range of seeds A-B, A <= B, each from 0 to 4294967295";
const std::string kSceneAccepts =
    ApplicationManager::LevelScene + ", " + ApplicationManager::GameScene + " or " + ApplicationManager::MainScene;

// A value as it is quoted in a message: control characters would break the one line.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
  // count as below 0x20 and turn into '?'. With it they pass unchanged, while a newline in "a\nb"
  // gives "a?b".
  for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return out + "\"";
}

// "LevelSceneBtn.<handler>" names a handler of the map's buttons, "<Window>.<handler>" a window's button.
bool KnownPress(std::string_view arg) {
  constexpr std::string_view prefix = "LevelSceneBtn.";
  // Once the prefix matches, the map's handlers alone decide; an unknown name after it is not
  // looked up among the windows.
  if (arg.starts_with(prefix)) {
    for (const auto& [handler, method] : LevelSceneBtn::Handlers())
      if (handler == arg.substr(prefix.size())) return true;
    return false;
  }
  return FindWindowPress(arg) != nullptr;
}

// "success,pending,..." in order; nothing when a name is unknown.
std::optional<std::vector<platform::StoreAnswer>> StoreAnswers(std::string_view list) {
  std::vector<platform::StoreAnswer> answers;
  size_t start = 0;
  // The bound is <= so that the piece after a trailing comma is looked at too, as an empty name.
  // In "success,pending" (15 characters) the first comma is at 7 and start becomes 8; then find
  // gives npos, min cuts it to 15, and start becomes 16, which ends the loop.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    auto answer = platform::StoreAnswerFromName(list.substr(start, comma - start));
    if (!answer) return std::nullopt;
    answers.push_back(*answer);
    start = comma + 1;
  }
  return answers;
}

// Pre-level boosters 1 to 3 joined by ",", each at most once.
std::optional<std::vector<int>> BoosterList(std::string_view list) {
  std::vector<int> ids;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, comma - start);
    // One character from '1' to '3' is the whole item, so "12", "1,,2", a trailing comma and an
    // empty list are all refused here. The order given is kept: "3,1" yields 3, then 1.
    if (item.size() != 1 || item[0] < '1' || item[0] > '3') return std::nullopt;
    const int id = item[0] - '0';
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return std::nullopt;
    ids.push_back(id);
    start = comma + 1;
  }
  return ids;
}

// Row names of the dialogue table joined by "*".
bool StoryList(std::string_view list) {
  size_t start = 0;
  while (start <= list.size()) {
    const size_t star = std::min(list.find('*', start), list.size());
    const std::string_view id = list.substr(start, star - start);
    int n = 0;
    // Parses what follows the first letter before the length is checked; the min keeps the start
    // from passing the end when the item is empty, as in "A1**A2".
    auto [end, ec] = std::from_chars(id.data() + std::min<size_t>(1, id.size()), id.data() + id.size(), n);
    // The size test must come first, as it guards id[0] and id[1]. A leading zero is refused so
    // that a row has one spelling: "A7" passes, "A07" does not. "A-5" parses as -5 and fails on n
    // < 1, and "A5x" fails because the parse stops before the x.
    if (id.size() < 2 || id[0] != 'A' || id[1] == '0' || ec != std::errc() || end != id.data() + id.size() || n < 1 ||
        n > 599)
      return false;
    start = star + 1;
  }
  return true;
}

std::string Line(const std::string& text) { return "match3: " + text + "\n"; }

// The whole text must be the number: from_chars skips no blanks and takes no plus sign, and "12x"
// leaves end at the x. A value too large for T is an error and does not wrap, so 4294967296 is
// refused for uint32_t, as is a minus sign.
template <class T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Parsed in 64 bits and narrowed after the range check, so the cast works on a value already held
// to 0 to kMaxFrames.
std::optional<int> Frames(std::string_view text) {
  auto n = WholeNumber<int64_t>(text);
  if (!n || *n < 0 || *n > kMaxFrames) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<double> Seconds(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  // from_chars also reads "inf" and "nan". A NaN would slip through both comparisons, as they are
  // false for it, so isfinite has to turn it down.
  if (!std::isfinite(value) || value < 0 || value > kMaxSeconds) return std::nullopt;
  return value;
}

// A folder needs all three rights: read to list it, write to add files, and execute to reach what
// is inside. access asks for the real user id, not the effective one.
bool AccessibleFolder(const fs::path& dir) { return ::access(dir.c_str(), R_OK | W_OK | X_OK) == 0; }

// Why `dir` is no good, or empty.
std::string Problem(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  // A missing path, and one that runs through a plain file, count as not there yet and go on to
  // the next check; another error, such as a denied lookup, ends it here.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    return "it cannot be looked at (" + ec.message() + ")";
  if (!fs::exists(st)) {
    // The nearest existing folder above it must let the game make the missing ones.
    fs::path above = dir.parent_path();
    while (!above.empty() && !fs::exists(above, ec)) above = above.parent_path();
    // A relative path such as "saves" has no parent part, so the climb ends empty and the current
    // folder is the one to test. For "/tmp/a/b" with neither a nor b there, it stops at "/tmp".
    if (above.empty()) above = ".";
    if (!fs::is_directory(above, ec)) return "it cannot be made, as " + Quoted(above.string()) + " is not a folder";
    if (!AccessibleFolder(above)) return "it cannot be made in " + Quoted(above.string());
    return {};
  }
  if (!fs::is_directory(st)) return "it is not a folder";
  if (!AccessibleFolder(dir)) return "it cannot be read and written";
  // A missing "Record" is fine. One that is there must be a folder with the same rights as its
  // parent, or the game would fail later, when it came to its records.
  const fs::path records = dir / "Record";
  const fs::file_status rs = fs::status(records, ec);
  if (fs::exists(rs) && !fs::is_directory(rs)) return "it holds a file \"Record\" where the game keeps its records";
  if (fs::is_directory(rs) && !AccessibleFolder(records)) return "its \"Record\" folder cannot be read and written";
  return {};
}

}  // namespace

// The limits come from the same constants the parser checks against, but the option list is kept
// by hand: an option added to ParseCommandLine has to be added here as well.
std::string Usage() {
  return "usage: match3 [--frames N | --seconds S] [--fixed-step] [--data DIR] [--seed N] [--dev]\n"
         "              [--accept-privacy] [--change-scene NAME]... [--store ANSWER,...]\n"
         "              [--press LevelSceneBtn.HANDLER | --press WINDOW.HANDLER]... [--story A1*A2]\n"
         "              [--alt-map chunk|slice]\n"
         "              [--level N [--policy hint|rand|greedy] [--streak S] [--boosters 1,2,3] [--fast-player]\n"
         "               [--level-file PATH] [--record FILE | --summary [--seeds A-B]] | --replay FILE]\n"
         "              [--skip-bonus] | --help\n"
         "  --frames N           run N frames (at 60 frames a second) and quit; N from 0 to " +
         std::to_string(kMaxFrames) +
         " (one day)\n"
         "  --seconds S          run S seconds of game time and quit; S from 0 to " +
         std::to_string(static_cast<int>(kMaxSeconds)) +
         " (default: 10 headless;\n"
         "                       a window run lasts until the window is closed)\n"
         "  --fixed-step         in the window, advance 1/60 s a frame instead of following the clock\n"
         "  --data DIR           private data folder, made when missing (default: $XDG_DATA_HOME/match3)\n"
         "  --seed N             seed of the random generator, 0 to 4294967295\n"
         "  --dev                development run: the game's log goes to standard error\n"
         "  --accept-privacy     press OK on the privacy notice when it shows\n"
         "  --change-scene NAME  once the game has left its first scene, change to NAME (" +
         kSceneAccepts +
         "),\n"
         "                       1 s after the previous scene load; repeatable\n"
         "  --store ANSWER,...   the simulated store's answers to the coming payments, in order (success,\n"
         "                       cancel, failure, error, pending, duplicate, forged); prints each store\n"
         "                       message\n"
         "  --press LevelSceneBtn.HANDLER\n"
         "                       once the map is up, tap the map button of that handler (PlayGame,\n"
         "                       ClickShop, ...); repeatable\n"
         "  --press WINDOW.HANDLER\n"
         "                       once that window is open and on top, tap its button of that handler\n"
         "                       (SigninWindow.OnClickSignin, ADSWindow.OnClickFreeADS, ...); repeatable.\n"
         "                       Presses go one a frame, each waiting for its button, in the order given\n"
         "  --story A1*A2        once the map is up, play those dialogue rows in the story panel, pressing\n"
         "                       next 1 s after each line; prints each line and the end\n"
         "  --alt-map chunk|slice\n"
         "                       show that alternative map view on the map page in place of the live map\n"
         "  --level N            play level N (1 to " +
         std::to_string(UserData::kMaxLevel) +
         ") with a bot, as a later start with N - 1 levels passed,\n"
         "                       on a fresh temporary data folder unless --data is given; prints each settled\n"
         "                       move and a result line (win, lose, stuck, hang or error); runs until the\n"
         "                       result (at most one hour of game time unless --frames or --seconds is given)\n"
         "  --policy hint|rand|greedy\n"
         "                       the bot's move: the first one found (default), one drawn at random, or the\n"
         "                       best one played to rest in a copy of the process\n"
         "  --streak S           with --level: the player's win streak at the start (0 to 1000, default 0)\n"
         "  --boosters 1,2,3     with --level: those pre-level boosters owned and selected (default none)\n"
         "  --record FILE        write the run's record (level, seed, policy, data hash, build, each move)\n"
         "  --replay FILE        play a recorded run again and compare each move's board with the record\n"
         "  --fast-player        with --level: the player counts as fast (20 wins today, no loss)\n"
         "  --level-file PATH    with --level: play that level file in place of the shipped one\n"
         "  --summary            with --level: play in this process from the level's load, each seed of\n"
         "                       --seeds (else --seed) in turn, and print one line of figures a play:\n"
         "                       play level=N seed=S policy=P result=R moves_made=... why=TEXT\n"
         "  --seeds A-B          with --summary: the seeds A to B, one play each\n"
         "  --skip-bonus         with --level or --replay: once the level is won, tap the bonus phase's skip\n"
         "                       button when it shows\n"
         "  --help               print this and quit\n";
}

// Returns either the options with code 0, or no options and a text: the third field carries the
// help with code 0, the fourth a refusal with code 2. The first problem found is the one reported.
// A single-value option given twice keeps its last value, while --change-scene and --press add to
// their lists in order.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  auto refuse = [](const std::string& text) { return CommandLine{std::nullopt, 2, {}, Line(text)}; };
  auto badValue = [&](std::string_view option, const std::string& accepts, std::string_view value) {
    return refuse(std::string(option) + " takes " + accepts + ", not " + Quoted(value));
  };
  Options o;
  // Set by the option being there, not by its value, so "--frames 0" counts as given in the checks
  // after the loop.
  bool frames = false, seconds = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // An option that takes a value must be listed here, or it is refused as unknown before its
    // branch is reached. It also needs an entry in the chain of accepted values and a branch of
    // its own; without them it would be treated as --change-scene, the last case of both.
    const bool takesValue = a == "--frames" || a == "--seconds" || a == "--data" || a == "--seed" ||
                            a == "--change-scene" || a == "--store" || a == "--press" || a == "--story" ||
                            a == "--alt-map" || a == "--level" || a == "--policy" || a == "--record" ||
                            a == "--replay" || a == "--streak" || a == "--boosters" || a == "--seeds" ||
                            a == "--level-file";
    // Answers at once: later arguments go unread and the checks after the loop do not run. A bad
    // value before it is still refused first.
    if (a == "--help") return {std::nullopt, 0, Usage(), {}};
    if (a == "--dev") {
      o.development = true;
    } else if (a == "--fixed-step") {
      o.fixedStep = true;
    } else if (a == "--skip-bonus") {
      o.skipBonus = true;
    } else if (a == "--accept-privacy") {
      o.acceptPrivacy = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--fast-player") {
      o.fastPlayer = true;
    } else if (!takesValue) {
      return refuse("unknown option " + Quoted(a) + "; match3 --help lists the options");
    } else if (i + 1 == args.size()) {
      const std::string accepts = a == "--frames"                                             ? kFramesAccepts
                                  : a == "--seconds"                                          ? kSecondsAccepts
                                  : a == "--data"                                             ? kDataAccepts
                                  : a == "--seed"                                             ? kSeedAccepts
                                  : a == "--store"                                            ? kStoreAccepts
                                  : a == "--press"                                            ? kPressAccepts
                                  : a == "--story"                                            ? kStoryAccepts
                                  : a == "--alt-map"                                          ? kAltMapAccepts
                                  : a == "--level"                                            ? kLevelAccepts
                                  : a == "--policy"                                           ? kPolicyAccepts
                                  : a == "--streak"                                           ? kStreakAccepts
                                  : a == "--boosters"                                         ? kBoostersAccepts
                                  : a == "--seeds"                                            ? kSeedsAccepts
                                  : a == "--record" || a == "--replay" || a == "--level-file" ? kFileAccepts
                                                                                              : kSceneAccepts;
      return refuse(std::string(a) + " needs a value: " + accepts);
    } else {
      // The next argument is taken whatever it looks like, so "--data --dev" names a folder
      // "--dev" and does not switch on the development run.
      const std::string_view v = args[++i];
      if (a == "--frames") {
        auto n = Frames(v);
        if (!n) return badValue(a, kFramesAccepts, v);
        o.frames = *n;
        frames = true;
      } else if (a == "--seconds") {
        auto s = Seconds(v);
        if (!s) return badValue(a, kSecondsAccepts, v);
        o.seconds = *s;
        seconds = true;
      } else if (a == "--data") {
        if (v.empty()) return badValue(a, kDataAccepts, v);
        o.dataDir = std::string(v);
      } else if (a == "--seed") {
        auto s = WholeNumber<uint32_t>(v);
        if (!s) return badValue(a, kSeedAccepts, v);
        o.seed = *s;
      } else if (a == "--press") {
        if (!KnownPress(v)) return badValue(a, kPressAccepts, v);
        o.presses.emplace_back(v);
      } else if (a == "--story") {
        if (!StoryList(v)) return badValue(a, kStoryAccepts, v);
        o.story = std::string(v);
      } else if (a == "--alt-map") {
        if (v != "chunk" && v != "slice") return badValue(a, kAltMapAccepts, v);
        o.altMap = std::string(v);
      } else if (a == "--level") {
        auto n = WholeNumber<int>(v);
        if (!n || *n < 1 || *n > UserData::kMaxLevel) return badValue(a, kLevelAccepts, v);
        o.level = *n;
      } else if (a == "--streak") {
        auto n = WholeNumber<int>(v);
        if (!n || *n < 0 || *n > 1000) return badValue(a, kStreakAccepts, v);
        o.streak = *n;
      } else if (a == "--boosters") {
        auto ids = BoosterList(v);
        if (!ids) return badValue(a, kBoostersAccepts, v);
        o.boosters = *ids;
      } else if (a == "--policy") {
        auto p = PlayPolicyFromName(v);
        if (!p) return badValue(a, kPolicyAccepts, v);
        o.policy = *p;
        // Remembers that the policy was asked for, since o.policy by itself cannot tell "--policy
        // hint" from the default; the checks on --replay and on a missing --level need to know.
        o.policyGiven = true;
      } else if (a == "--seeds") {
        const size_t dash = v.find('-');
        // Without a dash substr takes the whole text, and the missing second number then refuses
        // it, so one seed is written "5-5". The second half of "1--2" is "-2", which an unsigned
        // parse refuses.
        auto from = WholeNumber<uint32_t>(v.substr(0, dash));
        auto to = dash == std::string_view::npos ? std::nullopt : WholeNumber<uint32_t>(v.substr(dash + 1));
        if (!from || !to || *from > *to) return badValue(a, kSeedsAccepts, v);
        o.seeds = std::pair{*from, *to};
      } else if (a == "--level-file") {
        if (v.empty()) return badValue(a, kFileAccepts, v);
        o.levelFile = std::string(v);
      } else if (a == "--record" || a == "--replay") {
        if (v.empty()) return badValue(a, kFileAccepts, v);
        (a == "--record" ? o.recordPath : o.replayPath) = std::string(v);
      } else if (a == "--store") {
        // Assigns and tests in one step. A bad list leaves o.store empty, which does no harm, as o
        // is dropped with the refusal.
        if (!(o.store = StoreAnswers(v))) return badValue(a, kStoreAccepts, v);
      } else {
        // --change-scene is the one option left here.
        if (v != ApplicationManager::LevelScene && v != ApplicationManager::GameScene &&
            v != ApplicationManager::MainScene)
          return badValue(a, kSceneAccepts, v);
        o.changes.emplace_back(v);
      }
    }
  }
  // From here on the options are checked against each other. The order decides which message
  // shows: "--seeds 1-5" alone is first told to give --level, and once that is there, to give
  // --summary.
  if (frames && seconds) return refuse("--frames and --seconds take one or the other, not both");
  o.lengthGiven = frames || seconds;
  // A level is played either fresh or from a record. Some checks below ask for plays, which a
  // replay satisfies, and others for o.level, which it does not.
  const bool plays = o.level || !o.replayPath.empty();
  if (!o.replayPath.empty() && (o.level || o.policyGiven || o.seed || !o.recordPath.empty()))
    return refuse(
        "--replay takes the level, seed and policy from its record; give it without --level, --policy, "
        "--seed and --record");
  if (!plays && (o.policyGiven || !o.recordPath.empty()))
    return refuse(std::string(o.policyGiven ? "--policy" : "--record") + " plays a level: give --level N too");
  if (o.skipBonus && !plays) return refuse("--skip-bonus plays a level: give --level N or --replay FILE too");
  // Compares with the defaults, so "--streak 0" passes even without --level, as if it had not been
  // given.
  if ((o.streak != 0 || !o.boosters.empty()) && !o.level)
    return refuse("--streak and --boosters set up a --level play: give --level N (a replay takes its record's start)");
  if ((o.streak != 0 || !o.boosters.empty()) && !o.recordPath.empty())
    return refuse("--record keeps no win streak or boosters: leave out --streak and --boosters to record a run");
  // Tests o.level, not plays, so these four are refused with --replay as well: they shape a fresh
  // play.
  if ((o.summary || o.seeds || o.fastPlayer || !o.levelFile.empty()) && !o.level)
    return refuse("--summary, --seeds, --fast-player and --level-file set up a --level play: give --level N too");
  if (o.seeds && !o.summary) return refuse("--seeds plays one seed after another: give --summary too");
  if (o.seeds && o.seed) return refuse("--seeds and --seed take one or the other, not both");
  if (o.summary && !o.recordPath.empty()) return refuse("--summary prints figures, not records: leave out --record");
  if ((o.fastPlayer || !o.levelFile.empty()) && !o.recordPath.empty())
    return refuse("--record keeps neither --fast-player nor --level-file: leave them out to record a run");
  // Applies to --replay too, hence plays. --store, --story and --alt-map are not checked against a
  // play.
  if (plays && (!o.changes.empty() || !o.presses.empty()))
    return refuse("--level and --replay reach the level themselves; leave out --change-scene and --press");
  return {std::move(o), 0, {}, {}};
}

// Returns nullopt when the folder will do, else the whole line to print. It makes nothing itself:
// a missing folder passes if the nearest existing one above it can be written. fromOption picks
// the wording, so that a player who gave no --data is told about the option and not blamed for its
// value.
std::optional<std::string> CheckDataFolder(const fs::path& dir, bool fromOption) {
  const std::string why = Problem(dir);
  if (why.empty()) return std::nullopt;
  if (fromOption)
    return Line("--data " + Quoted(dir.string()) + " is not a usable folder: " + why + "; --data takes " +
                kDataAccepts);
  return Line("the data folder " + Quoted(dir.string()) + " is not usable: " + why + "; give another with --data DIR");
}

}  // namespace match3app
