/*
 * Checks the saved state of timed events: the limited-time chest, the piggy bank, the advert
 * counters, the free reward window and some one-time flags. The tests set the passed levels and
 * records, call UserData, then move the clock to just before and exactly onto a limit. Much of the
 * state lives under record names that contain a start level, a level id or a date, so the tests
 * read those names directly as well. Several steps build on what the step before has saved, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "tests/game/gamedata/UserDataFixture.h"

namespace {

using Mirrors = std::vector<std::string>;

class UserDataEventsTest : public testsupport::UserDataFixture {};

TEST_F(UserDataEventsTest, LimitedTimeChestOpensAtItsStartLevel) {
  struct Case {
    int passed, start;
    bool open, show;
  };
  // The chest opens when the level being played, passed + 1, reaches the start level: 23 passed is
  // level 24, one short of 25. Showing it is stricter: it is true on the start level itself but no
  // longer at 30 passed, and at 175 it stays false even on that level.
  for (const Case& c : {Case{23, 25, false, false}, Case{24, 25, true, true}, Case{30, 25, true, false},
                        Case{174, 175, true, false}, Case{134, 135, true, true}}) {
    SetPassed(c.passed);
    Save("Activity", "NextXinshibaoxiang", c.start);
    EXPECT_EQ(user().GetXianshibaoxiangOpen(), c.open) << c.passed << " " << c.start;
    EXPECT_EQ(user().ShowXianshibaoxian(), c.show) << c.passed << " " << c.start;
  }
  // Start level 135 is still stored from the last case, so its end flag alone closes a chest that
  // was open.
  RecordManager::SaveRecord("Activity", "NextXinshibaoxiang_end_135", true);
  EXPECT_FALSE(user().GetXianshibaoxiangOpen());
}

TEST_F(UserDataEventsTest, LimitedTimeChestEndsAfterSeventyTwoHoursUnlessItHoldsItsKeys) {
  cloud();
  // The order counts: the round with 9 keys ends its chest and moves on, and the round with 10
  // plays the chest that follows.
  for (int keys : {9, 10}) {
    SCOPED_TRACE(keys);
    const int start = user().GetNextXinshibaoxiang();
    // The fewest passed levels with which this chest is open.
    SetPassed(start - 1);
    EXPECT_EQ(user().GetXianshibaoxiangTime(), "72:00:00");
    for (int i = 0; i < keys; ++i) user().AddXianshibaoxiangYaoshiNum();
    EXPECT_EQ(user().GetXianshibaoxiangYaoshiNum(), keys);
    // Keys are stored under the chest's start level, so they cannot carry over to the next chest.
    EXPECT_EQ(Int("Activity", "XianshibaoxiangYaoshiNum_" + std::to_string(start)), keys);

    // 72 hours are 259200 seconds, so one second is left and the update must not end the chest
    // yet.
    Advance(259199);
    user().UpXianshibaoxiang();
    EXPECT_EQ(user().GetNextXinshibaoxiang(), start);
    EXPECT_EQ(user().GetXianshibaoxiangTime(), "00:00:01");
    Advance(1);
    user().UpXianshibaoxiang();
    if (keys == 9) {
      EXPECT_EQ(user().GetNextXinshibaoxiang(), start + 25);
      EXPECT_TRUE(RecordManager::GetBoolRecord("Activity", "NextXinshibaoxiang_end_" + std::to_string(start), false));
      EXPECT_TRUE(Logged(" 限时宝箱结束  " + std::to_string(start)));
      EXPECT_EQ(TakeMirrors(), Mirrors{"nextXianshiBox"});
      // The next chest waits for its own start level, with keys of its own.
      EXPECT_FALSE(user().GetXianshibaoxiangOpen());
      EXPECT_EQ(user().GetXianshibaoxiangYaoshiNum(), 0);
    } else {
      // With ten keys the chest outlives its time and stays until it is opened, which is what
      // moves the start level on by 25.
      EXPECT_EQ(user().GetNextXinshibaoxiang(), start);
      EXPECT_TRUE(user().GetXianshibaoxiangOpen());
      EXPECT_EQ(TakeMirrors(), Mirrors{});
      user().SetXinshibaoxiangEnd();  // opened
      EXPECT_EQ(user().GetNextXinshibaoxiang(), start + 25);
    }
  }
}

TEST_F(UserDataEventsTest, PiggyBank) {
  SetPassed(35);
  // Each unit adds 200 gold and the bank holds 6000: 5800 + 600 would be 6400 and is cut to 6000.
  Save("Activity", "JinzhuGold", 5800);
  EXPECT_TRUE(user().GetJinzhuShow());
  user().AddJinzhuGold(3);
  EXPECT_EQ(user().GetJinzhuGold(), 6000);

  Save("Activity", "JinzhuGold", 100);
  // One level short of 35 the bank is hidden and winning adds nothing to it.
  SetPassed(34);
  EXPECT_FALSE(user().GetJinzhuShow());
  user().AddJinzhuGold(3);
  EXPECT_EQ(user().GetJinzhuGold(), 100);

  SetPassed(35);
  user().SetJinzhuWindowOpen();
  EXPECT_TRUE(user().GetJinzhuWindowOpen());
  // The lock hides the bank, makes the window flag read false and stops normal gold, but keeps the
  // 100 already saved.
  user().SetJinzhuLock();
  EXPECT_TRUE(user().GetJinzhuLock());
  EXPECT_FALSE(user().GetJinzhuShow());
  EXPECT_FALSE(user().GetJinzhuWindowOpen());
  user().AddJinzhuGold(3);
  EXPECT_EQ(user().GetJinzhuGold(), 100);
  // The developer grant ignores the lock and the level, but not the capacity.
  user().AddJinzhuGoldCDK(7000);
  EXPECT_EQ(user().GetJinzhuGold(), 6000);
  user().DelJinzhuGold();
  EXPECT_EQ(user().GetJinzhuGold(), 0);

  // The lock lasts 48 hours, 172800 seconds: it still holds one second before the end and is gone
  // exactly at it.
  Advance(172799);
  EXPECT_TRUE(user().GetJinzhuLock());
  Advance(1);
  EXPECT_FALSE(user().GetJinzhuLock());
  // True again without a second SetJinzhuWindowOpen.
  EXPECT_TRUE(user().GetJinzhuWindowOpen());
  user().AddJinzhuGold(2);
  EXPECT_EQ(user().GetJinzhuGold(), 400);

  // A second purchase locks again for 48 hours from now.
  Advance(1000);
  user().SetJinzhuLock();
  EXPECT_EQ(countDowns().GetCountDownTimer("JinzhuLock")->StartTime, Now());
  EXPECT_EQ(countDowns().GetCountDownTimer("JinzhuLock")->CoolDownTime, 172800);
  EXPECT_TRUE(user().GetJinzhuLock());
}

TEST_F(UserDataEventsTest, AnalyticsLevelCounters) {
  // A level with no record has a fail count of 1 but an entry count of 0. Each id counts alone, so
  // failing 12 leaves 10012 untouched.
  EXPECT_EQ(user().GetAliyunFailCount(12), 1);
  user().AddAliyunFailCount(12);
  EXPECT_EQ(user().GetAliyunFailCount(12), 2);
  EXPECT_EQ(user().GetAliyunFailCount(10012), 1);
  EXPECT_EQ(user().GetAliYunEntryCount(20003), 0);
  user().AddAliYunEntryCount(20003);
  EXPECT_EQ(Int("Activity", "AliYunEntryCount_20003"), 1);
}

TEST_F(UserDataEventsTest, AdvertCountsGrowOnlyAfterAdvertRemoval) {
  struct Counter {
    const char* prefix;
    std::function<int(UserData&)> get;
    std::function<void(UserData&)> add;
  };
  // The four counters follow the same rules and differ only in the prefix of their record name, so
  // one list drives the same checks for all of them.
  const std::vector<Counter> counters{
      {"RePlayWindow_", &UserData::GetRePlayADNum, &UserData::AddRePlayADNum},
      {"BuyLivesWindow_", &UserData::GetBuyLivesADNum, &UserData::AddBuyLivesADNum},
      {"PlayWindow_", &UserData::GetPlayADNum, &UserData::AddPlayADNum},
      {"BuyMoveWindow_", &UserData::GetBuyMoveADNum, &UserData::AddBuyMoveADNum},
  };
  SetLocal(2026, 3, 7, 9, 0, 0);
  for (const Counter& c : counters) {
    // Before adverts are removed, adding does nothing, so this call must not show up in the counts
    // of 2 below.
    c.add(user());
    EXPECT_EQ(c.get(user()), 0) << c.prefix;
  }
  EXPECT_FALSE(user().GetNoADS());
  user().SetNoADS();
  EXPECT_TRUE(user().GetNoADS());
  for (const Counter& c : counters) {
    c.add(user());
    c.add(user());
    EXPECT_EQ(c.get(user()), 2) << c.prefix;
    // The record name ends in month and day without leading zeros and without a year: 3_7 for 7
    // March.
    EXPECT_EQ(Int("NoADS", std::string(c.prefix) + "3_7"), 2) << c.prefix;
  }
  // A new local day starts from 0, and the next start of the app removes the old day's keys.
  SetLocal(2026, 3, 8, 9, 0, 0);
  for (const Counter& c : counters) EXPECT_EQ(c.get(user()), 0) << c.prefix;
  user().InitUserData();
  // Int gives -999 for a record that is not there, so the key is really gone and not just set to
  // 0.
  for (const Counter& c : counters) EXPECT_EQ(Int("NoADS", std::string(c.prefix) + "3_7"), -999) << c.prefix;
  // The cleanup must take only the old day's counts and leave the advert removal itself.
  EXPECT_TRUE(user().GetNoADS());
}

TEST_F(UserDataEventsTest, FreeRewardWindowWaitsTwoMinutesBetweenVideos) {
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 0);
  // With no video watched the answer is false as well, so false does not always mean that a wait
  // is running.
  EXPECT_FALSE(user().GetCanPlayVideo());
  user().AddPlayVideoCountByADSWindow();
  user().AddPlayVideoCountByADSWindow();
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 2);
  EXPECT_EQ(user().GetPlayVideoTimeByADSWindow(), "02:00");
  // After the second video the wait is 120 seconds, so 119 leave one.
  Advance(119);
  EXPECT_FALSE(user().GetCanPlayVideo());
  EXPECT_EQ(user().GetPlayVideoTimeByADSWindow(), "00:01");
  Advance(1);
  EXPECT_TRUE(user().GetCanPlayVideo());

  // Another day's second video restarts the same wait.
  SetLocal(2026, 1, 2, 12, 0, 0);
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 0);
  user().AddPlayVideoCountByADSWindow();
  user().AddPlayVideoCountByADSWindow();
  EXPECT_FALSE(user().GetCanPlayVideo());
  // The timer is named after the count, not the day, so yesterday's finished PlayVideoTime_2 is
  // met again and has to start from now; otherwise the wait would already be over.
  EXPECT_EQ(countDowns().GetCountDownTimer("PlayVideoTime_2")->StartTime, Now());
  EXPECT_EQ(countDowns().GetCountDownTimer("PlayVideoTime_2")->CoolDownTime, 120);
}

TEST_F(UserDataEventsTest, FreeRewardWindowDrawAndDeveloperReset) {
  EXPECT_FALSE(user().GetADSWindowRandmoReward());
  EXPECT_EQ(user().GetADSWindosRewards(), "");
  user().SetADSWindowRandmoReward("1:50,4:1");
  EXPECT_TRUE(user().GetADSWindowRandmoReward());
  EXPECT_EQ(user().GetADSWindosRewards(), "1:50,4:1");

  user().DelADSWindow();
  EXPECT_FALSE(user().GetADSWindowRandmoReward());
  // The file's raw text is compared next, so changes still held in the journal have to be folded
  // into it first.
  RecordManager::FoldJournal();  // the file at rest
  EXPECT_EQ(eng().storage().ReadText(RecordManager::GetRecordPath("ADSWindow")), "{}");
}

TEST_F(UserDataEventsTest, OneTimeFlagsAndDailyStarAdverts) {
  struct Flag {
    const char* table;
    const char* key;
    std::function<bool(UserData&)> get;
    std::function<void(UserData&)> set;
  };
  // The key is checked in the records too, because a renamed key would make flags that players
  // have already saved read as false.
  const std::vector<Flag> flags{
      {"Huodong", "FacebookLike", &UserData::GetFacebookLike, &UserData::SetFacebookLike},
      {"Huodong", "GetFacebookLikeOpen", &UserData::GetFacebookLikeOpen, &UserData::SetFacebookLikeOpen},
      {"Huodong", "RateUs", &UserData::GetRateUs, &UserData::SetRateUs},
  };
  for (const Flag& f : flags) {
    EXPECT_FALSE(f.get(user())) << f.key;
    f.set(user());
    EXPECT_TRUE(RecordManager::GetBoolRecord(f.table, f.key, false)) << f.key;
  }

  user().AddWinADStar();
  user().AddWinADStar();
  EXPECT_EQ(user().GetWinADStarNum(), 2);
  // 86400 seconds are one whole day, so the clock lands on the next date, where the count starts
  // from 0.
  Advance(86400);
  EXPECT_EQ(user().GetWinADStarNum(), 0);

  // Food adds up, 5 + 7 = 12, and the second call does not replace the first.
  user().AddPetFoodNum(5);
  user().AddPetFoodNum(7);
  EXPECT_EQ(user().GetPetFoodNum(), 12);
  EXPECT_EQ(Int("Pet", "FoodNum"), 12);
}

}  // namespace
