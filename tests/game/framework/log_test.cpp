/*
 * Follows log calls made through the engine down to the text file and checks the file's name, the
 * layout of entries, writing from several threads, release mode and closing at shutdown. Log::Init
 * decides by the app mode whether a file is opened, so the mode has to be set before that call.
 * The writer is reached through a static accessor, and its path is the one the helpers read. The
 * last test turns to MemoryManager's load callback and its two events.
 */
#include "game/framework/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/core/MemoryManager.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

// Serves both to build the expected text and to recognise an error entry while parsing, so its
// length must match the written rule exactly.
const std::string kRule(117, '-');

class LogTest : public testsupport::FrameworkFixture {
 protected:
  std::filesystem::path LogFolder() { return std::filesystem::path(eng().storage().persistentDataPath()) / "Log"; }
  // A file that does not exist also reads as "", so an empty result alone does not prove that
  // there is a file.
  std::string FileText() { return eng().storage().ReadText(Log::s_LogOutPutThread().filePath()).value_or(""); }
};

TEST_F(LogTest, ADevelopmentRunWritesEntriesToAFileNamedByProductDeviceAndLocalTime) {
  eng().app().appMode = engine::AppModeSetting::Developing;
  eng().app().productName = "Match3";
  // The space, slashes and dots are dropped, giving "Pixel7x", so the device name stays a single
  // part of the file name and adds no folders.
  eng().app().deviceName = "Pixel 7/../x";
  // A fixed clock makes name and entries predictable. The name uses unpadded numbers, 2024, 3, 5
  // giving "202435", while the entries pad them to "2024-03-05 09:07:02".
  eng().clock().SetUtcSeconds(engine::UnixSecondsFromCivil(2024, 3, 5, 9, 7, 2));
  Log::Init(true);
  ASSERT_TRUE(Log::s_LogOutPutThread().IsOpen());
  EXPECT_EQ(Log::s_LogOutPutThread().filePath(), LogFolder() / "Match3_Android_Pixel7x_202435#9_7_2.txt");

  engine::LogMessage("plain line");
  engine::LogError("broken thing");
  // A message takes one line. An error is set between two rules, with one empty line and then the
  // empty trace before the closing rule.
  EXPECT_EQ(FileText(),
            "2024-03-05 09:07:02\tplain line\n" + kRule + "\n2024-03-05 09:07:02\tbroken thing\n\n\n" + kRule + "\n");
  EXPECT_EQ(Log::s_LogOutPutThread().GetLogFileNameList(),
            (std::vector<std::string>{"Match3_Android_Pixel7x_202435#9_7_2"}));
  EXPECT_EQ(Log::s_LogOutPutThread().LoadLogContent("../data/settings"), "");

  // A new writer at the same second replaces the file.
  Log::Init(true);
  EXPECT_EQ(FileText(), "");
}

TEST_F(LogTest, EntriesFromSeveralThreadsAreWrittenWhole) {
  eng().app().appMode = engine::AppModeSetting::Developing;
  Log::Init(true);
  // Gives 6 * 150 = 900 errors and as many warnings. The order between threads is left open;
  // wholeness and totals are what is checked.
  constexpr int kThreads = 6, kEach = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        engine::LogError("error " + std::to_string(t) + "-" + std::to_string(i));
        engine::LogWarning("warning " + std::to_string(t) + "-" + std::to_string(i));
      }
    });
  for (auto& th : threads) th.join();
  // Every entry is whole: an error is rule, "<time>\t<message>", an empty line, the (empty) trace, rule.
  const std::string text = FileText();
  size_t at = 0, errors = 0, warnings = 0;
  // Takes the next line and moves at past its newline. With no newline left it returns "<end>",
  // which differs from an empty line, so a cut-off last entry fails the checks and the loop cannot
  // spin on it.
  auto line = [&]() {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return std::string("<end>");
    std::string l = text.substr(at, nl - at);
    at = nl + 1;
    return l;
  };
  while (at < text.size()) {
    const size_t entryStart = at;
    std::string first = line();
    if (first == kRule) {
      const std::string msg = line();
      // Each line() call moves the cursor, so the order of the terms is the order of lines in an
      // entry, and && stops reading at the first mismatch.
      const bool ok = msg.find("\terror ") != std::string::npos && line().empty() && line().empty() && line() == kRule;
      ASSERT_TRUE(ok) << "torn error entry at byte " << entryStart;
      ++errors;
    } else {
      ASSERT_NE(first.find("\twarning "), std::string::npos) << "torn entry at byte " << entryStart;
      ++warnings;
    }
  }
  EXPECT_EQ(errors, static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(warnings, static_cast<size_t>(kThreads * kEach));
}

TEST_F(LogTest, AReleaseRunWritesNoFileAndOutputsNothingEvenWhenAskedTo) {
  ASSERT_EQ(eng().app().appMode, engine::AppModeSetting::Release);
  Log::Init(true);
  // Clears what start-up and Init may have logged, so the empty list below speaks for the two
  // calls that follow.
  ClearLogs();
  engine::LogError("secret failure");
  engine::LogMessage("chatter");
  EXPECT_TRUE(logs().empty());
  // Not even the folder is created.
  EXPECT_FALSE(eng().storage().Exists(LogFolder()));
}

TEST_F(LogTest, TheFileClosesWhenTheAppQuits) {
  StartRelay();  // development run: the relay's launch opens the log
  ASSERT_TRUE(Log::s_LogOutPutThread().IsOpen());
  engine::LogMessage("before quit");
  eng().Step(0.1);
  eng().Shutdown();
  EXPECT_FALSE(Log::s_LogOutPutThread().IsOpen());
  // Read after the writer has closed, so the line must have reached the file by then.
  const std::string text = FileText();
  EXPECT_NE(text.find("before quit"), std::string::npos);
}

TEST_F(LogTest, LoadResCallsBackBeforeItReturnsAndFreeMemorySendsBothEventsInOrder) {
  bool called = false;
  MemoryManager::LoadRes({"UI/UIManager"}, [&](const LoadState& s) {
    called = true;
    EXPECT_TRUE(s.isDone);
    EXPECT_EQ(s.progress, 1.0f);
  });
  // Checked without stepping the engine, which is what shows that the callback ran inside LoadRes.
  EXPECT_TRUE(called);
  std::vector<std::string> order;
  GlobalEvent::AddEvent(MemoryEvent::FreeMemory, EventHandle([&] { order.push_back("memory"); }));
  GlobalEvent::AddEvent(MemoryEvent::FreeHeapMemory, EventHandle([&] { order.push_back("heap"); }));
  MemoryManager::FreeMemory();
  EXPECT_EQ(order, (std::vector<std::string>{"memory", "heap"}));
}

}  // namespace
