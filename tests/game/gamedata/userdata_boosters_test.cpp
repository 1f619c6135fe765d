/*
 * Checks the saved counts and time limits behind boosters, the star and level chests, the win
 * streak, the daily sign-in and unlimited lives. The tests call UserData and look at what its
 * getters return, what the records hold and which names were mirrored to the cloud. Mirrors are
 * seen only after cloud() has been called, and TakeMirrors empties the list, so each check covers
 * the calls since the last one. Time moves only when a test sets or advances the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "tests/game/gamedata/UserDataFixture.h"

namespace {

using Mirrors = std::vector<std::string>;

class UserDataBoostersTest : public testsupport::UserDataFixture {};

TEST_F(UserDataBoostersTest, BoosterCountsStopAtZeroAndMirror) {
  cloud();
  // Using a booster the player does not have is logged and changes nothing, so nothing is mirrored
  // either.
  user().DelUsePropByID(4);
  EXPECT_EQ(user().GetUserPropByID(4), 0);
  EXPECT_TRUE(Logged("道具用完了====== 4"));
  EXPECT_EQ(TakeMirrors(), Mirrors{});

  user().AddUserPropByID(4, 2);
  user().DelUsePropByID(4);
  EXPECT_EQ(user().GetUserPropByID(4), 1);
  EXPECT_EQ(Int("UserData", "UserPropByID_4"), 1);
  // One mirror for the grant and one for the use.
  EXPECT_EQ(TakeMirrors(), (Mirrors{"prop", "prop"}));
  EXPECT_EQ(user().GetUserPropByID(5), 0);

  // The developer panel's grants are not mirrored.
  user().AddUserAllPropByID(2);
  EXPECT_EQ(user().GetUserPropByID(2), 999);
  user().DelUseAllPropByID(2);
  EXPECT_EQ(user().GetUserPropByID(2), 0);
  EXPECT_EQ(TakeMirrors(), Mirrors{});
}

// There is no cloud() call here: the same calls must still change the saved values and must not
// fail for want of a place to mirror to.
TEST_F(UserDataBoostersTest, WithoutASocialComponentNothingIsMirrored) {
  user().AddUserPropByID(1, 1);
  user().AddUserStarBox();
  user().UseStarBox();
  user().AddNexMagicBoxLevel();
  user().SetXinshibaoxiangEnd();
  EXPECT_EQ(user().GetUserPropByID(1), 1);
  EXPECT_EQ(user().GetNexMagicBoxLevel(), 20);
}

TEST_F(UserDataBoostersTest, StarChest) {
  cloud();
  struct Case {
    int stars;
    bool canUse;
    int left;
  };
  // A chest costs 20 stars, so 22 leave 2. UseStarBox does not refuse when there are too few: 19
  // drop to 0 and are mirrored all the same, so callers have to ask CanUseStarBox first.
  for (const Case& c : {Case{22, true, 2}, Case{20, true, 0}, Case{19, false, 0}, Case{0, false, 0}}) {
    Save("UserData", "StarBox", c.stars);
    EXPECT_EQ(user().CanUseStarBox(), c.canUse) << c.stars;
    user().UseStarBox();
    EXPECT_EQ(user().GetUserStarBox(), c.left) << c.stars;
  }
  // Spending stars is mirrored too, so a cloud restore cannot give them back.
  EXPECT_EQ(TakeMirrors(), (Mirrors{"nextStarBox", "nextStarBox", "nextStarBox", "nextStarBox"}));
  user().AddUserStarBox();
  EXPECT_EQ(user().GetUserStarBox(), 1);
  EXPECT_EQ(TakeMirrors(), Mirrors{"nextStarBox"});
  EXPECT_EQ(user().GetUserStarBoxNeedNum(), 20);
}

TEST_F(UserDataBoostersTest, LevelChest) {
  cloud();
  struct Case {
    int passed;
    bool canOpen;
  };
  // The level being played counts, which is one more than the levels passed: the first chest opens
  // with 9 passed, not 8.
  for (const Case& c : {Case{8, false}, Case{9, true}, Case{35, true}}) {
    SetPassed(c.passed);
    EXPECT_EQ(user().GetCanUseMgicBox(), c.canOpen) << c.passed;
  }
  SetPassed(9);
  user().AddNexMagicBoxLevel();
  EXPECT_EQ(user().GetNexMagicBoxLevel(), 20);
  EXPECT_FALSE(user().GetCanUseMgicBox());
  // The next chest is at level 20, so 18 passed is one short and 19 is enough.
  SetPassed(18);
  EXPECT_FALSE(user().GetCanUseMgicBox());
  SetPassed(19);
  EXPECT_TRUE(user().GetCanUseMgicBox());
  EXPECT_EQ(TakeMirrors(), Mirrors{"nextLevelBox"});
}

TEST_F(UserDataBoostersTest, WinStreakCountsFromFiftyLevels) {
  SetPassed(49);
  EXPECT_FALSE(user().OpenWinningStreak());
  // Below fifty passed levels a win is not counted at all, so the streak starts from 0 when the
  // feature opens.
  user().AddWinningStreak();
  EXPECT_EQ(user().GetNowWinningStreak(), 0);
  SetPassed(50);
  EXPECT_TRUE(user().OpenWinningStreak());
  user().AddWinningStreak();
  user().AddWinningStreak();
  EXPECT_EQ(user().GetNowWinningStreak(), 2);
  user().GameLose();
  EXPECT_EQ(user().GetNowWinningStreak(), 0);
}

TEST_F(UserDataBoostersTest, SevenDaySignIn) {
  // The last argument is the offset from UTC in seconds, here one hour ahead.
  SetLocal(2027, 1, 5, 10, 0, 0, 3600);
  SetPassed(4);
  EXPECT_FALSE(user().GetTodaySininOpen());
  SetPassed(5);
  EXPECT_TRUE(user().GetTodaySininOpen());
  EXPECT_EQ(user().GetSigninNum(), 1);

  // Day 7 is the last of the cycle, so claiming it goes back to 1. The claim itself is a flag
  // under the local date, written without leading zeros.
  Save("UserData", "SigninNum", 7);
  EXPECT_FALSE(user().GetTodaySinin());
  user().SetTodySignin();
  EXPECT_TRUE(user().GetTodaySinin());
  EXPECT_TRUE(RecordManager::GetBoolRecord("UserData", "SigninDay2027_1_5", false));
  EXPECT_EQ(user().GetSigninNum(), 1);

  // Clearing removes today's flag but does not move the cycle back, so claiming again on the same
  // day goes on from 1 to 2.
  user().ClearTodySignin();
  EXPECT_FALSE(user().GetTodaySinin());
  EXPECT_EQ(user().GetSigninNum(), 1);
  user().SetTodySignin();
  EXPECT_EQ(user().GetSigninNum(), 2);

  // The next local day (23:30 UTC is 00:30 local) has its own key; a day without a claim moves nothing.
  SetLocal(2027, 1, 6, 0, 30, 0, 3600);
  EXPECT_FALSE(user().GetTodaySinin());
  // Same day and month a year later: the year is part of the key, so the old claim does not count.
  SetLocal(2028, 1, 5, 10, 0, 0, 3600);
  EXPECT_FALSE(user().GetTodaySinin());
  EXPECT_EQ(user().GetSigninNum(), 2);

  // A cycle day a broken file holds outside 1 .. 7 starts the cycle again.
  Save("UserData", "SigninNum", 12);
  EXPECT_EQ(user().GetSigninNum(), 1);
  // Adding to the stored 12 also gives 1, not 2.
  user().AddSigninNum();
  EXPECT_EQ(Int("UserData", "SigninNum"), 1);
}

TEST_F(UserDataBoostersTest, TimeToLocalMidnight) {
  struct Case {
    int hour, minute, second;
    const char* left;
  };
  // The time left is 24:00:00 minus the local time, so 12:34:56 leaves 11:25:04. Exactly at
  // midnight it is the full 24 hours, never 00:00:00. The offset of -5 hours would expose a count
  // made in UTC.
  for (const Case& c : {Case{23, 59, 30, "00:00:30"}, Case{0, 0, 0, "24:00:00"}, Case{12, 34, 56, "11:25:04"},
                        Case{23, 59, 59, "00:00:01"}}) {
    SetLocal(2026, 3, 7, c.hour, c.minute, c.second, -5 * 3600);
    EXPECT_EQ(user().GetNextSigninTime(), c.left) << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST_F(UserDataBoostersTest, UnlimitedLives) {
  EXPECT_FALSE(user().GetInfiniteLife());
  EXPECT_EQ(user().GetInfiniteLifeTime(), "00:00:00");

  // The argument is in minutes and the timer holds seconds: 60 becomes 3600.
  user().AddInfiniteLifeTime(60);
  auto countDown = countDowns().GetCountDownTimer("InfiniteLife");
  ASSERT_TRUE(countDown);
  EXPECT_EQ(countDown->CoolDownTime, 3600);
  EXPECT_EQ(countDown->StartTime, Now());
  EXPECT_TRUE(user().GetInfiniteLife());
  EXPECT_EQ(user().GetInfiniteLifeTime(), "01:00:00");

  // 600 seconds left + 60 minutes: 4200 seconds from now.
  Advance(3000);
  user().AddInfiniteLifeTime(60);
  countDown = countDowns().GetCountDownTimer("InfiniteLife");
  EXPECT_EQ(countDown->CoolDownTime, 4200);
  EXPECT_EQ(countDown->StartTime, Now());
  EXPECT_EQ(Int("CountDownTimer", "CoolDownTime_InfiniteLife"), 4200);
  EXPECT_EQ(user().GetInfiniteLifeTime(), "01:10:00");

  // Once the time is up nothing is carried over.
  Advance(4200);
  EXPECT_FALSE(user().GetInfiniteLife());
  EXPECT_EQ(user().GetInfiniteLifeTime(), "00:00:00");
  // Fractions of a minute count: 0.5 gives 30 seconds, with nothing added from the timer that ran
  // out.
  user().AddInfiniteLifeTime(0.5f);
  EXPECT_EQ(countDowns().GetCountDownTimer("InfiniteLife")->CoolDownTime, 30);

  // The store, read again after a restart, holds the same.
  RestartApp();
  EXPECT_EQ(UserData::Instance().GetInfiniteLifeTime(), "00:00:30");

  // Zero minutes is refused with a log line and leaves the running timer as it is.
  UserData::Instance().AddInfiniteLifeTime(0);
  EXPECT_TRUE(Logged("adds no time"));
  EXPECT_EQ(countDowns().GetCountDownTimer("InfiniteLife")->CoolDownTime, 30);
}

TEST_F(UserDataBoostersTest, UnlimitedLivesWithoutTheCountdownManager) {
  // The countdown manager goes away with this object. Questions about unlimited lives then answer
  // as if there were none, while adding time throws.
  eng().DestroyImmediate(*eng().Find("[GameEntry]"));
  EXPECT_FALSE(user().GetInfiniteLife());
  EXPECT_EQ(user().GetInfiniteLifeTime(), "00:00:00");
  // Bought time is never dropped in silence.
  EXPECT_THROW(user().AddInfiniteLifeTime(60), std::logic_error);
}

}  // namespace
