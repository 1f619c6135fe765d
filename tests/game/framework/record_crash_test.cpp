// A child process saves in a loop and is killed (SIGKILL) at random moments; after every kill each record file
// must parse and hold either the last acknowledged save or the one that was under way.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

engine::EngineOptions OptionsFor(const fs::path& data) {
  engine::EngineOptions o;
  o.persistentDataPath = data.string();
  o.cachePath = (data / "cache").string();
  o.manualWallClock = true;
  return o;
}

std::string PadValue(int counter, int i) { return "v" + std::to_string(counter) + "-" + std::to_string(i); }

// Runs in the child: never returns.
[[noreturn]] void SaveForever(const fs::path& data, int ackFd) {
  engine::Engine eng(OptionsFor(data));
  eng.logger().SetEnabled(false);
  int counter = RecordManager::GetIntRecord("UserData", "Counter", 0);
  const char ready = 'R';
  if (::write(ackFd, &ready, 1) != 1) ::_exit(2);
  for (int k = 0; k < 100000; ++k) {
    ++counter;
    RecordTable& table = RecordManager::GetData("UserData");
    table.SetRecord("Counter", counter);
    for (int i = 0; i < kPadKeys; ++i) table.SetRecord("Pad" + std::to_string(i), PadValue(counter, i));
    if (!RecordManager::SaveData("UserData", table)) ::_exit(3);
    if (::write(ackFd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
    if (!RecordManager::SaveRecord("GameWinNum", "Counter", counter)) ::_exit(5);
  }
  ::_exit(0);
}

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The table in a record file; fails the test when the file does not parse.
JsonDictionary<SingleField> Parsed(const fs::path& p) {
  std::vector<JsonTool::SkippedMember> skipped;
  auto table = JsonTool::TryJson2Dictionary<SingleField>(FileText(p), &skipped);
  EXPECT_TRUE(table) << p << " does not parse: " << FileText(p);
  EXPECT_TRUE(skipped.empty()) << p;
  return table ? *table : JsonDictionary<SingleField>{};
}

int CounterOf(const JsonDictionary<SingleField>& table) {
  for (const auto& [key, value] : table)
    if (key == "Counter") return value.GetInt();
  return -1;
}

TEST(RecordCrashTest, AKilledSaveLeavesTheOldOrTheNewFile) {
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path folder = data / "Record";
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<int> delayUs(0, 4000);

  int base = 0;           // the counter on disk before the round
  int baseWins = 0;       // and that of the second table
  int killedMidway = 0;   // rounds whose file holds a save that was not acknowledged yet
  int killedWriting = 0;  // temporaries found: kills inside a write
  const int rounds = 300;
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
    char ready = 0;
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

    int acked = base, value = 0;
    while (::read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    ::close(fds[0]);

    if (!fs::exists(folder / "UserData.json")) {
      ASSERT_EQ(acked, 0) << "an acknowledged save is missing";
      continue;
    }
    const auto user = Parsed(folder / "UserData.json");
    const int counter = CounterOf(user);
    ASSERT_TRUE(counter == acked || counter == acked + 1) << "file " << counter << ", acknowledged " << acked;
    killedMidway += counter == acked + 1;
    // Every key comes from the same save.
    ASSERT_EQ(user.size(), static_cast<size_t>(kPadKeys + 1));
    for (int i = 0; i < kPadKeys; ++i)
      ASSERT_EQ(user[static_cast<size_t>(i + 1)].second.GetString(), PadValue(counter, i));

    // The second table is saved after each acknowledgement: it never goes back, never passes the first, and
    // holds at least the save before the last acknowledged one when both were made in this round.
    if (fs::exists(folder / "GameWinNum.json")) {
      const int wins = CounterOf(Parsed(folder / "GameWinNum.json"));
      ASSERT_GE(wins, baseWins);
      ASSERT_LE(wins, counter);
      if (acked - 1 > base) {
        ASSERT_GE(wins, acked - 1);
      }
      baseWins = wins;
    }
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      const bool temporary = name.find(".json.tmp-") != std::string::npos;
      ASSERT_TRUE(name == "UserData.json" || name == "GameWinNum.json" || temporary) << "unexpected file " << name;
      killedWriting += temporary;
    }
    base = counter;
  }
  EXPECT_GT(base, 0);
  RecordProperty("kills_between_write_and_acknowledgement", killedMidway);
  RecordProperty("kills_inside_a_write", killedWriting);

  // A fresh start reads the last value and sweeps the temporaries a kill left behind.
  engine::Engine eng(OptionsFor(data));
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Counter", -1), base);
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
