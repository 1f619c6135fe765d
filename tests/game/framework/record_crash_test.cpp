// A child process saves in a loop and is killed (SIGKILL) at random moments: inside a save, a group of saves
// or a fold of the journal. After every kill a fresh start of the store must hold every acknowledged save, at
// most the one save that was under way beyond it, every key of a save from that same save, and each group
// whole or not at all; and it leaves only table files and the journal in the record folder.
//
// The number of rounds is $MATCH3_RECORD_KILL_ROUNDS (default 300).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/framework/records/JsonTool.h"
#include "game/framework/records/RecordManager.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPadKeys = 60;
// Small enough that the journal is folded every few saves, so that kills land inside folds too.
constexpr uint64_t kFoldSize = 12 * 1024;

engine::EngineOptions OptionsFor(const fs::path& data) {
  engine::EngineOptions o;
  o.persistentDataPath = data.string();
  o.cachePath = (data / "cache").string();
  o.manualWallClock = true;
  return o;
}

std::string PadValue(int counter, int i) { return "v" + std::to_string(counter) + "-" + std::to_string(i); }

struct Ack {
  int kind;  // 1: a whole-table save of "UserData", 2: the group of "Goods" and "Ledger"
  int value;
};

void Send(int fd, Ack ack) {
  if (::write(fd, &ack, sizeof ack) != sizeof ack) ::_exit(4);
}

// Runs in the child: never returns.
[[noreturn]] void SaveForever(const fs::path& data, int ackFd) {
  engine::Engine eng(OptionsFor(data));
  eng.logger().SetEnabled(false);
  RecordManager::SetJournalFoldSize(kFoldSize);
  int counter = RecordManager::GetIntRecord("UserData", "Counter", 0);
  Send(ackFd, Ack{0, 0});
  for (int k = 0; k < 100000; ++k) {
    ++counter;
    RecordTable& table = RecordManager::GetData("UserData");
    table.SetRecord("Counter", counter);
    for (int i = 0; i < kPadKeys; ++i) table.SetRecord("Pad" + std::to_string(i), PadValue(counter, i));
    if (!RecordManager::SaveData("UserData", table)) ::_exit(3);
    Send(ackFd, Ack{1, counter});
    {
      RecordManager::Group group;
      RecordManager::SaveRecord("Goods", "Coins", counter);
      RecordManager::SaveRecord("Ledger", "Order", counter);
      if (!group.Commit()) ::_exit(5);
    }
    Send(ackFd, Ack{2, counter});
    if (!RecordManager::SaveRecord("GameWinNum", "Counter", counter)) ::_exit(6);
    if (k % 3 == 1 && !RecordManager::FoldJournal()) ::_exit(7);
  }
  ::_exit(0);
}

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The journal's text: up to its first zero byte (the space after it is allocated ahead).
std::string JournalText(const fs::path& p) {
  std::string text = FileText(p);
  return text.substr(0, text.find('\0'));
}

int Rounds() {
  const char* env = std::getenv("MATCH3_RECORD_KILL_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 300;
}

TEST(RecordCrashTest, AKilledSaveGroupOrFoldLosesNothingAcknowledged) {
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path folder = data / "Record";
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<int> delayUs(0, 20000);

  int base = 0;          // "UserData" Counter after the previous round's restart
  int baseGroup = 0;     // and the group's value
  int baseWins = 0;      // and that of "GameWinNum"
  int killedMidway = 0;  // rounds that ended with a save that was under way, found on disk
  int killedInFold = 0;  // staged files of a fold found: kills inside a fold
  int tornTails = 0;     // a journal ending inside a line: kills inside an append
  int copiesAside = 0;   // journals with a dropped line, copied aside
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveForever(data, fds[1]);
    }
    ::close(fds[1]);
    Ack ack{};
    ASSERT_EQ(::read(fds[0], &ack, sizeof ack), static_cast<ssize_t>(sizeof ack));
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

    int acked = base, ackedGroup = baseGroup;
    while (::read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
      if (ack.kind == 1) acked = ack.value;
      if (ack.kind == 2) ackedGroup = ack.value;
    }
    ::close(fds[0]);

    if (fs::exists(folder)) {
      // Inside a fold: files staged, or the fold's line written and the journal not emptied yet.
      bool inFold = false;
      for (const auto& e : fs::directory_iterator(folder))
        inFold = inFold || e.path().filename().string().find(".json.fold-") != std::string::npos;
      const std::string journal = JournalText(folder / "records.journal");
      inFold = inFold || journal.find("[\"F\",") != std::string::npos;
      killedInFold += inFold;
      tornTails += !journal.empty() && journal.back() != '\n';
    }

    // A fresh start, as the game's next launch.
    {
      engine::Engine eng(OptionsFor(data));
      eng.logger().SetEnabled(false);
      const int counter = RecordManager::GetIntRecord("UserData", "Counter", 0);
      ASSERT_TRUE(counter == acked || counter == acked + 1) << "read " << counter << ", acknowledged " << acked;
      killedMidway += counter == acked + 1;
      const RecordTable& user = RecordManager::GetData("UserData");
      if (counter > 0) {
        // Every key comes from the same save.
        ASSERT_EQ(user.size(), static_cast<size_t>(kPadKeys + 1));
        for (int i = 0; i < kPadKeys; ++i)
          ASSERT_EQ(user.GetRecord("Pad" + std::to_string(i), ""), PadValue(counter, i));
      }

      // The group landed whole or not at all: the last acknowledged one, or the one under way, which follows
      // the acknowledged save of "UserData".
      const int coins = RecordManager::GetIntRecord("Goods", "Coins", 0);
      ASSERT_EQ(RecordManager::GetIntRecord("Ledger", "Order", 0), coins) << "a group was half applied";
      ASSERT_TRUE(coins == ackedGroup || coins == acked) << "read " << coins << ", acknowledged " << ackedGroup;

      // The last table of each pass never goes back and never passes the group; when two groups were
      // acknowledged in this round, it holds at least the save between them.
      const int wins = RecordManager::GetIntRecord("GameWinNum", "Counter", 0);
      ASSERT_GE(wins, baseWins);
      ASSERT_LE(wins, coins);
      if (ackedGroup - 1 > base) {
        ASSERT_GE(wins, ackedGroup - 1);
      }
      base = counter;
      baseGroup = coins;
      baseWins = wins;
    }

    // The start folded the journal: the files at rest hold everything and parse, nothing else is left.
    ASSERT_EQ(JournalText(folder / "records.journal"), "");
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("records.journal.bad-")) {  // the copy of a journal with a torn line
        ++copiesAside;
        fs::remove(e.path());
        continue;
      }
      ASSERT_TRUE(name == "UserData.json" || name == "GameWinNum.json" || name == "Goods.json" ||
                  name == "Ledger.json" || name == "records.journal")
          << "unexpected file " << name;
      if (name.ends_with(".json")) {
        std::vector<JsonTool::SkippedMember> skipped;
        ASSERT_TRUE(JsonTool::TryJson2Dictionary<SingleField>(FileText(e.path()), &skipped)) << name;
        ASSERT_TRUE(skipped.empty()) << name;
      }
    }
  }
  EXPECT_GT(base, 0);
  RecordProperty("rounds", rounds);
  RecordProperty("kills_with_a_save_under_way_found_on_disk", killedMidway);
  RecordProperty("kills_inside_a_fold", killedInFold);
  RecordProperty("kills_inside_an_append", tornTails);
  RecordProperty("journals_copied_aside", copiesAside);
  EXPECT_EQ(copiesAside, tornTails);
  std::printf("%d rounds: %d with the save under way on disk, %d inside a fold, %d inside an append\n", rounds,
              killedMidway, killedInFold, tornTails);
}

}  // namespace
