/*
 * Drives countdowns through a settable clock and checks them against both the cached objects and
 * the saved records. A countdown is stored as a start time and a period under its name; the
 * manager builds an object from the two on request and keeps it until the cache is cleared.
 * Elapsed periods and remaining time are worked out from the current clock at each call, so the
 * tests move the clock and ask the same object again. Clearing the cache or restarting the app
 * shows which state really reached the records.
 */
#include "game/gamedata/CountDown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Clock.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "tests/game/gamedata/PlayerStateFixture.h"

namespace {

using testsupport::PlayerStateFixture;
constexpr std::string_view kTable = CountDownTimerManager::kRecordTable;

class CountDownTest : public PlayerStateFixture {};

TEST_F(CountDownTest, MissingCountDownGivesNoneAndCachesNothing) {
  EXPECT_EQ(countDowns().GetCountDownTimer("Life"), nullptr);
  // A start of -1 stands for not started, so a valid period beside it is not enough to give a
  // countdown.
  RecordManager::SaveRecord(kTable, "StartTime_Life", int64_t{-1});
  RecordManager::SaveRecord(kTable, "CoolDownTime_Life", 300);
  EXPECT_EQ(countDowns().GetCountDownTimer("Life"), nullptr);
  // Failed lookups must leave no entry behind, or a countdown started later could be hidden by it.
  EXPECT_TRUE(countDowns().countDownList.empty());
}

// With a period of 300, an offset of 650 is two whole periods and 50 seconds, which leaves 250. At
// exactly 300 the count goes to 1 and a full new period is left. At -100 the division truncates to
// 0 and the remainder stays negative, so 300 + 100 = 400 is left.
TEST_F(CountDownTest, PeriodArithmeticAroundTheStart) {
  countDowns().AddCountDownTimer("Life", 300);
  const int64_t start = Now();
  struct Case {
    int64_t offset;
    bool timeUp;
    int count;
    int64_t left;
  };
  const Case cases[] = {
      {0, false, 0, 300},  {299, false, 0, 1},    {300, true, 1, 300}, {301, true, 1, 299},
      {650, true, 2, 250}, {-100, false, 0, 400},  // clock set back before the start, by less than a period
  };
  std::shared_ptr<CountDown> countDown = countDowns().GetCountDownTimer("Life");
  ASSERT_NE(countDown, nullptr);
  for (const Case& c : cases) {
    // Offsets are taken from the fixed start and not from the previous case, so the order of the
    // cases does not matter.
    SetNow(start + c.offset);
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    EXPECT_EQ(countDown->IsTimeUp(), c.timeUp);
    EXPECT_EQ(countDown->GetCoolDownCount(), c.count);
    EXPECT_EQ(countDown->GetCurrentTime(), c.left);
  }
}

TEST_F(CountDownTest, TimeTexts) {
  struct Case {
    int left;
    const char* ms;
    const char* hms;
  };
  // The largest unit does not wrap: 259200 seconds are 4320 minutes in the short form and 72 hours
  // in the long one, with no days split off.
  const Case cases[] = {
      {65, "01:05", "00:01:05"}, {3600, "60:00", "01:00:00"}, {259200, "4320:00", "72:00:00"},
      {9, "00:09", "00:00:09"},  {600, "10:00", "00:10:00"},
  };
  for (const Case& c : cases) {
    const CountDown countDown("t", Now(), c.left);  // a whole period left
    EXPECT_EQ(countDown.GetCurrentTimeMS(), c.ms);
    EXPECT_EQ(countDown.GetCurrentTimeHMS(), c.hms);
  }
}

TEST_F(CountDownTest, TimeStampRoundsHalvesToEven) {
  // Being even matters: half a second past it rounds down to base, while half a second past the
  // odd base + 1 rounds up to base + 2. Rounding halves upwards would fail the second case.
  const int64_t base = 1767268800;  // even
  struct Case {
    int64_t ticks;
    int64_t seconds;
  };
  const Case cases[] = {
      {base * engine::kTicksPerSecond + 4'999'999, base},
      {base * engine::kTicksPerSecond + 5'000'000, base},
      {(base + 1) * engine::kTicksPerSecond + 5'000'000, base + 2},
      {base * engine::kTicksPerSecond + 5'000'001, base + 1},
  };
  for (const Case& c : cases) {
    eng().clock().SetUtcTicks(c.ticks);
    EXPECT_EQ(CountDown::GetTimeStamp(), c.seconds);
    EXPECT_EQ(CountDownTimerManager::GetTimeStamp(), c.seconds);
  }
}

TEST_F(CountDownTest, ResetKeepsOrReplacesThePeriodAndRefreshesTheCache) {
  countDowns().AddCountDownTimer("JinzhuLock", 100);
  std::shared_ptr<CountDown> before = countDowns().GetCountDownTimer("JinzhuLock");
  // Moves the clock so that a start equal to Now() proves a restart and cannot be the original
  // start.
  Advance(50);

  // A period of 0 means keep the stored one. It must not be saved as 0, since such a record is
  // refused when read.
  countDowns().ResetCountDownTimer("JinzhuLock", 0);
  std::shared_ptr<CountDown> kept = countDowns().GetCountDownTimer("JinzhuLock");
  EXPECT_EQ(kept->StartTime, Now());
  EXPECT_EQ(kept->CoolDownTime, 100);
  EXPECT_EQ(RecordManager::GetIntRecord(kTable, "CoolDownTime_JinzhuLock", -1), 100);

  Advance(10);
  countDowns().ResetCountDownTimer("JinzhuLock", 172800);
  std::shared_ptr<CountDown> replaced = countDowns().GetCountDownTimer("JinzhuLock");
  EXPECT_EQ(replaced->StartTime, Now());
  EXPECT_EQ(replaced->CoolDownTime, 172800);
  EXPECT_EQ(RecordManager::GetIntRecord(kTable, "CoolDownTime_JinzhuLock", -1), 172800);
  EXPECT_EQ(replaced->GetCurrentTime(), 172800);
}

TEST_F(CountDownTest, ResetOfAMissingCountDownIsACallerError) {
  // Resetting does not create a countdown, even when a usable period is given.
  EXPECT_THROW(countDowns().ResetCountDownTimer("askCountDown", 14400), std::logic_error);
}

TEST_F(CountDownTest, AfterClearTheStoreIsReadAgainWithEarlierRestarts) {
  countDowns().AddCountDownTimer("Life", 300);
  std::shared_ptr<CountDown> first = countDowns().GetCountDownTimer("Life");
  Advance(120);
  // Restarting through the object must also save the new start, because the lookup after the clear
  // has only the records to go by.
  first->RestarCurrentTime();
  const int64_t restartedAt = Now();
  Advance(30);

  countDowns().ClearAllCountDown();
  EXPECT_TRUE(countDowns().countDownList.empty());
  std::shared_ptr<CountDown> again = countDowns().GetCountDownTimer("Life");
  ASSERT_NE(again, nullptr);
  // The first pointer is still held, so its address cannot be reused and a different address
  // proves a new object.
  EXPECT_NE(again, first);
  EXPECT_EQ(again->StartTime, restartedAt);
  EXPECT_EQ(again->CoolDownTime, 300);
  EXPECT_EQ(again->GetCurrentTime(), 270);
}

TEST_F(CountDownTest, StartTimesAfter2038SurviveARestart) {
  // This lies beyond 2147483647, the largest signed 32-bit value, so a start narrowed to an int
  // anywhere on the way would come back wrong.
  const int64_t in2040 = engine::UnixSecondsFromCivil(2040, 6, 1, 8, 0, 0);
  SetNow(in2040);
  countDowns().AddCountDownTimer("InfiniteLife", 3600);
  // Stored as the decimal text the 64-bit save writes.
  const SingleField* stored = RecordManager::GetData(kTable).Find("StartTime_InfiniteLife");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_type, FieldType::String);
  EXPECT_EQ(stored->m_content, std::to_string(in2040));

  Advance(600);
  RestartApp();
  std::shared_ptr<CountDown> countDown = countDowns().GetCountDownTimer("InfiniteLife");
  ASSERT_NE(countDown, nullptr);
  EXPECT_EQ(countDown->StartTime, in2040);
  // The 600 seconds before the restart still count: 3600 - 600 = 3000.
  EXPECT_EQ(countDown->GetCurrentTime(), 3000);
  EXPECT_FALSE(countDown->IsTimeUp());
}

TEST_F(CountDownTest, UnreadableRecordCountsAsNotStartedUntilStartedAgain) {
  RecordManager::SaveRecord(kTable, "StartTime_Life", "12x");
  RecordManager::SaveRecord(kTable, "CoolDownTime_Life", 300);
  // The start is valid here, so only the zero period can be the reason for refusing it.
  RecordManager::SaveRecord(kTable, "StartTime_Zero", int64_t{1767268800});
  RecordManager::SaveRecord(kTable, "CoolDownTime_Zero", 0);

  EXPECT_EQ(countDowns().GetCountDownTimer("Life"), nullptr);
  EXPECT_EQ(countDowns().GetCountDownTimer("Zero"), nullptr);  // a period of 0 would divide by zero
  EXPECT_TRUE(Logged("\"Life\" cannot be read"));
  EXPECT_EQ(CountLogged("\"Life\" cannot be read"), 1);
  countDowns().GetCountDownTimer("Life");
  EXPECT_EQ(CountLogged("\"Life\" cannot be read"), 1);  // reported once, not every frame

  // Starting again overwrites the unreadable text, so the name is usable from then on.
  countDowns().AddCountDownTimer("Life", 300);
  std::shared_ptr<CountDown> countDown = countDowns().GetCountDownTimer("Life");
  ASSERT_NE(countDown, nullptr);
  EXPECT_EQ(countDown->StartTime, Now());
}

}  // namespace
