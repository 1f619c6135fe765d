/*
 * Drives the player's saved state (lives, coins, levels, the life inbox and per-day counts)
 * through the UserData singleton and checks it twice: through the getters and through the raw
 * records, so record keys and text formats are pinned too. The fixture supplies a settable clock,
 * captured logs and a simulated app restart; after a restart InitUserData has to run again before
 * the state is read. Setters write records, announce changes as global events and clamp bad values
 * with a log line. The tests at the end move the date between starts and check which dated keys
 * are pruned.
 */
#include "game/gamedata/UserData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameScene.h"
#include "game/meta/UserPurchaseData.h"
#include "game/social/FacebookManager.h"
#include "tests/game/gamedata/PlayerStateFixture.h"

namespace {

using testsupport::PlayerStateFixture;

class UserDataTest : public PlayerStateFixture {
 protected:
  // Asks for the instance at each call instead of keeping a reference, so a test can go on using
  // it after RestartApp.
  UserData& user() { return UserData::Instance(); }
  std::string Inbox() { return RecordManager::GetStringRecord("UserData", "UserBoxLifeStr", ""); }
  // Writes the inbox text directly, past UserData's own encoding, so a test can plant chosen
  // indexes or broken pieces. One entry is "index#label|".
  void SetInbox(std::string_view text) { RecordManager::SaveRecord("UserData", "UserBoxLifeStr", text); }
  // Counts the dispatches of an event from now on.
  int& Count(GameEventEnum key) {
    int& n = counters_.emplace_back(0);
    // The capture refers to the deque element itself, not to the local name, so the handler can
    // still count after this function has returned.
    GlobalEvent::AddEvent(key, EventHandle([&n] { ++n; }));
    return n;
  }

 private:
  // A deque, because emplace_back leaves references to its existing elements valid. A vector could
  // move its ints as it grows, and handlers registered earlier would then write to freed memory.
  std::deque<int> counters_;
};

TEST_F(UserDataTest, FreshInstallAndSecondInit) {
  user().InitUserData();
  EXPECT_EQ(user().GetUserLife(), 5);
  EXPECT_EQ(user().GetUserGold(), 0);
  EXPECT_EQ(user().GetUserLevel(), 0);
  // The level stored is the last one passed, so the level to play is one higher: 0 passed means
  // level 1.
  EXPECT_EQ(user().GetUserSelectLevel(), 1);

  user().SetUserGold(70);
  user().DelUserLife(1);
  // After the restart the values can come only from the saved records, and the second InitUserData
  // must keep them instead of writing the first-run defaults again. Five lives less one read back
  // as 4, not 5.
  RestartApp();
  UserData::Instance().InitUserData();
  EXPECT_EQ(UserData::Instance().GetUserGold(), 70);
  EXPECT_EQ(UserData::Instance().GetUserLife(), 4);
}

TEST_F(UserDataTest, AFirstRunWritesItsKeysInOneSave) {
  user().InitUserData();
  // One group (its begin and end lines around the keys), no save of its own before or after it.
  std::ifstream in(std::filesystem::path(eng().storage().persistentDataPath()) / "Record" / "records.journal");
  std::vector<std::string> lines;
  // Up to the first zero byte: the space after the text is allocated ahead.
  for (std::string line; std::getline(in, line) && line.find('\0') == std::string::npos;) lines.push_back(line);
  // Stops the test before front() and back() are called on a vector that might be empty.
  ASSERT_GE(lines.size(), 6u);
  // The opening line states how many lines lie between it and the closing one, hence the minus 2:
  // a journal of 7 lines has to start with ["G",5].
  EXPECT_TRUE(lines.front().starts_with("[\"G\"," + std::to_string(lines.size() - 2) + "]")) << lines.front();
  EXPECT_TRUE(lines.back().starts_with("[\"E\",")) << lines.back();
  for (const char* key : {"InitUserData", "UserLife", "UserGold", "UserLevel", "DailyKeysPrunedDay"}) {
    SCOPED_TRACE(key);
    // The key is searched for with its quotes, so a longer key that merely starts with the same
    // letters does not count. Exactly one hit shows that the key was not written a second time
    // during the first run.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find("\"" + std::string(key) + "\"") != l.npos; }),
              1);
  }
}

TEST_F(UserDataTest, LevelsAreHeldToTheirRange) {
  // The stored level is held to 0..1500 and the level to play is stored + 1, held to 1500 as well.
  // So 1499 plays 1500, 1600 is stored as 1500 and still plays 1500, and -3 is stored as 0 and
  // plays 1.
  struct Case {
    int set, stored, toPlay;
  };
  for (const Case& c :
       {Case{1499, 1499, 1500}, Case{1500, 1500, 1500}, Case{1600, 1500, 1500}, Case{-3, 0, 1}, Case{41, 41, 42}}) {
    user().SetUserLevel(c.set);
    EXPECT_EQ(user().GetUserLevel(), c.stored) << c.set;
    EXPECT_EQ(user().GetUserSelectLevel(), c.toPlay) << c.set;
  }
  // Builds on the last case of the loop, which left level 41. A case appended after it would
  // change the expected 42.
  user().AddUserLevel();
  EXPECT_EQ(user().GetUserLevel(), 42);
  user().SetUserLevel(1500);
  user().AddUserLevel();
  EXPECT_EQ(user().GetUserLevel(), 1500);
}

TEST_F(UserDataTest, StageCounterIsKeptPerAppVersion) {
  eng().app().version = "2.0.1";
  user().AddUserStageLevel();
  user().AddUserStageLevel();
  EXPECT_EQ(user().GetUserStageLevel(), 2);
  // The app version is part of the record key, so the count belongs to that version.
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "UserStageLevel_2.0.1", 0), 2);
  eng().app().version = "2.1.0";
  // Under the new version the key has not been written yet, so the count starts from 0 without any
  // reset.
  EXPECT_EQ(user().GetUserStageLevel(), 0);
}

TEST_F(UserDataTest, RunStateSelectsBoostersOneToThreeOnly) {
  // Ids 0 and 4 lie just outside the valid range and must be ignored without disturbing the three
  // real flags.
  for (int id : {0, 1, 2, 3, 4}) user().SelectProp(id);
  EXPECT_FALSE(user().GetSelectProp(0));
  EXPECT_TRUE(user().GetSelectProp(1) && user().GetSelectProp(2) && user().GetSelectProp(3));
  EXPECT_FALSE(user().GetSelectProp(4));
  user().UnSelectProp(2);
  EXPECT_TRUE(user().selectProp1 && !user().selectProp2 && user().selectProp3);
}

TEST_F(UserDataTest, CoinsNeverGoBelowZeroAndAnnounceChanges) {
  int& changes = Count(GameEventEnum::GoldChange);
  user().AddUserGold(120);
  user().DelUserGold(20);
  EXPECT_EQ(user().GetUserGold(), 100);
  EXPECT_FALSE(Logged("用户金币出现负数"));

  // 100 - 250 would be -150; it is stored as 0 and the error is logged.
  user().DelUserGold(250);
  EXPECT_EQ(user().GetUserGold(), 0);
  EXPECT_TRUE(Logged("====== 用户金币出现负数，请检查是否操作有误 ======"));
  // One event for each of the three calls so far: the addition, the normal deduction and the
  // deduction that was cut off at zero.
  EXPECT_EQ(changes, 3);

  // 2,147,483,000 + 5,000 is 2,147,488,000, which is 4,353 above the largest int, so the sum has
  // to be limited before it is stored as one.
  user().SetUserGold(2'147'483'000);
  user().AddUserGold(5'000);  // held at the int range, never wrapped negative
  EXPECT_EQ(user().GetUserGold(), 2'147'483'647);
}

TEST_F(UserDataTest, NegativeLivesAreStoredAsZero) {
  user().SetUserLife(2);
  // 2 - 3 gives -1, which is stored as 0 and logged, the same rule as for coins.
  user().DelUserLife(3);
  EXPECT_EQ(user().GetUserLife(), 0);
  EXPECT_TRUE(Logged("====== 用户体力出现负数，请检查是否操作有误 ======"));
}

TEST_F(UserDataTest, AddedLivesOverFiveGoToTheInbox) {
  struct Case {
    int lives, add, boxedBefore;
    std::string label;
    int livesAfter, boxedAfter;
    bool dropLogged;
  };
  // Lives fill up to 5 first and the rest goes to the inbox: 4 + 3 keeps one and boxes two. The
  // inbox holds 20 entries for a label such as "Win", so 19 + 3 ends at 20 and two are dropped
  // with a log line. "Buy Life" passes that limit: 20 + 3 gives 23.
  const Case cases[] = {
      {4, 3, 0, "Win", 5, 2, false}, {5, 3, 0, "Win", 5, 3, false},        {5, 3, 19, "Win", 5, 20, true},
      {2, 2, 0, "Win", 4, 0, false}, {5, 3, 20, "Buy Life", 5, 23, false},  // paid lives are never dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lives) + " + " + std::to_string(c.add) + " with " + std::to_string(c.boxedBefore));
    // The third case logs a drop; without clearing, the later cases that expect none would still
    // find that line.
    ClearLogs();
    user().SetUserLife(c.lives);
    std::string inbox;
    // Numbers the planted entries from 0 without gaps, so each new entry's index equals its
    // position in the list. The comparison of the added entries below relies on that.
    for (int i = 0; i < c.boxedBefore; ++i) inbox += std::to_string(i) + "#Team Life|";
    SetInbox(inbox);

    user().AddUserLife(c.add, c.label);
    EXPECT_EQ(user().GetUserLife(), c.livesAfter);
    const std::vector<BoxLife> boxed = user().GetUserBoxLife();
    ASSERT_EQ(static_cast<int>(boxed.size()), c.boxedAfter);
    for (size_t i = c.boxedBefore; i < boxed.size(); ++i) EXPECT_EQ(boxed[i], BoxLife(static_cast<int>(i), c.label));
    EXPECT_EQ(Logged("a life from \"Win\" is dropped"), c.dropLogged);
  }
}

TEST_F(UserDataTest, InboxRemovalKeepsIndexesUnique) {
  int& changes = Count(GameEventEnum::LifeChange);
  SetInbox("0#Team Life|1#Team Life|");
  user().DelUserBoxLife(0);
  EXPECT_EQ(Inbox(), "1#Team Life|");
  // The new index is one above the highest left, not the number of entries. With only entry 1
  // left, the count would give 1 again, and a removal by index could then no longer tell the two
  // apart.
  user().AddUserBoxLife("Victory");
  EXPECT_EQ(Inbox(), "1#Team Life|2#Victory|");
  EXPECT_EQ(user().GetUserBoxLife(), (std::vector<BoxLife>{{1, "Team Life"}, {2, "Victory"}}));
  // The removal and the addition each announce a change; planting the text through the record does
  // not.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(user().GetUserLife(), 0);  // removing an entry adds no life
}

TEST_F(UserDataTest, InboxLabelsCannotForgeEntries) {
  user().AddUserBoxLife("Mallory|7#Buy Life");
  // '#' and '|' separate the fields and entries of the inbox text, so they are replaced by '_' in
  // a label. Left alone, this label would read back as two entries, the second a "Buy Life" with
  // index 7.
  EXPECT_EQ(user().GetUserBoxLife(), (std::vector<BoxLife>{{0, "Mallory_7_Buy Life"}}));
}

TEST_F(UserDataTest, MalformedInboxPiecesAreSkippedAndKept) {
  SetInbox("0#Team Life|junk|x#Win|3#Signin|");
  // "junk" has no index and "x" is not a number, so both are left out of the list while the
  // entries around them still read.
  EXPECT_EQ(user().GetUserBoxLife(), (std::vector<BoxLife>{{0, "Team Life"}, {3, "Signin"}}));
  user().DelUserBoxLife(0);
  // Only the removed entry disappears from the text; the unreadable pieces are carried over as
  // they stood.
  EXPECT_EQ(Inbox(), "junk|x#Win|3#Signin|");
}

TEST_F(UserDataTest, RegenerationCreditsWholePeriodsAndRestarts) {
  struct Case {
    int lives;
    int64_t elapsed;
    int livesAfter;
  };
  // One life per full 300 s: 650 s gives 2, so 2 lives become 4; 3000 s gives 10, of which only 4
  // fit on top of 1; 299 s gives none. The surplus of the second case is lost and must not reach
  // the inbox.
  for (const Case& c : {Case{2, 650, 4}, Case{1, 3000, 5}, Case{3, 299, 3}}) {
    SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.elapsed) + " s");
    user().SetUserLife(c.lives);
    SetInbox("");
    // Together the two calls leave a countdown that starts at the current time in each round,
    // which the remaining time checked below depends on.
    countDowns().AddCountDownTimer("Life", 300);
    countDowns().ClearAllCountDown();
    Advance(c.elapsed);

    user().UpdataUserLife();
    EXPECT_EQ(user().GetUserLife(), c.livesAfter);
    EXPECT_TRUE(user().GetUserBoxLife().empty());
    const int64_t nextLife = user().GetLifeCountDown()->GetCurrentTime();
    // After a credit a full period runs again: 650 s is two periods and 50 s, yet 300 s remain,
    // not 250. Without a credit the countdown simply goes on, and 299 s leave 1.
    EXPECT_EQ(nextLife, c.livesAfter != c.lives ? 300 : 300 - c.elapsed);  // the passed part is not carried over
  }
}

TEST_F(UserDataTest, RegenerationStandsStillWhenFullOrWithoutCountDown) {
  user().SetUserLife(3);
  user().UpdataUserLife();  // no countdown yet
  EXPECT_EQ(user().GetUserLife(), 3);

  user().SetUserLife(5);
  countDowns().AddCountDownTimer("Life", 300);
  // Three whole periods pass, so a missing check for a full set would show up as extra lives or as
  // inbox entries.
  Advance(900);
  user().UpdataUserLife();
  EXPECT_EQ(user().GetUserLife(), 5);
  EXPECT_TRUE(user().GetUserBoxLife().empty());
}

TEST_F(UserDataTest, SpendingTheFirstLifeOfAFullSetRestartsRegeneration) {
  user().SetUserLife(5);
  user().DelUserLife(1);  // creates the countdown
  const int64_t started = user().GetLifeCountDown()->StartTime;
  EXPECT_EQ(started, Now());

  Advance(100);
  // Between 4 and 3 lives the running period keeps its start, so the 100 s already waited are not
  // lost.
  user().DelUserLife(1);  // at 4: not restarted
  EXPECT_EQ(user().GetLifeCountDown()->StartTime, started);
  EXPECT_EQ(user().GetUserLife(), 3);

  // Puts the lives back to 5 while the old countdown still exists. Spending one must then restart
  // it, or the time passed while the set was full would count towards the next life.
  user().SetUserLife(5);
  Advance(100);
  user().DelUserLife(1);  // full again: restarted
  EXPECT_EQ(user().GetLifeCountDown()->StartTime, Now());
  EXPECT_EQ(user().GetLifeCountDown()->GetCurrentTime(), 300);
}

TEST_F(UserDataTest, LifeCountDownIsCreatedOnFirstUse) {
  std::shared_ptr<CountDown> life = user().GetLifeCountDown();
  // Stops here on null, since the checks below go through the pointer.
  ASSERT_NE(life, nullptr);
  EXPECT_EQ(life->CoolDownTime, 300);
  EXPECT_EQ(life->GetCurrentTimeMS(), "05:00");
}

TEST_F(UserDataTest, NormalWinAndLose) {
  // The flag belongs to the scene class and not to the fixture, so it is set to a known value
  // before the win.
  GameScene::m_bLastGameNewWin() = false;
  user().GameWin(3);
  EXPECT_TRUE(user().gameWin);
  EXPECT_TRUE(GameScene::m_bLastGameNewWin());
  EXPECT_EQ(RecordManager::GetIntRecord("UserPurchaseData", "TodayWinNum_1_1", 0), 1);
  user().GameWin(1);
  // Two wins in a row, whatever the argument passed to GameWin.
  EXPECT_EQ(user().GetGameWinCount(), 2);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "GameWin", -1), 2);

  // With 7 levels passed the level being played is 8, so the loss is recorded under the suffix _8.
  user().SetUserLevel(7);
  RecordManager::SaveRecord("UserData", "NowWinningStreak", 4);
  user().GameLose();
  EXPECT_FALSE(user().gameWin);
  EXPECT_EQ(user().GetLoseNumByLevel(), 1);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "LoseNumByLevel_8", -1), 1);
  EXPECT_EQ(user().GetGameLoseNum(), 1);
  EXPECT_EQ(user().GetDifficultLoseNumByLevel(), 0);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "NowWinningStreak", -1), 0);
  // A loss resets both the run of consecutive wins and the winning streak, while the loss counts
  // go up.
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "GameWin", -1), 0);
}

TEST_F(UserDataTest, DifficultModeCountsOnlyTodaysAndDifficultLosses) {
  // Set before any result is reported, because GameWin and GameLose choose by this flag which
  // counters they touch.
  UserDataDifficult::Instance().isDifficultLevel = true;
  user().SetUserLevel(7);
  // Given values that a normal loss would reset, so finding them unchanged below proves that the
  // difficult branch left them alone.
  user().gameWin = true;
  RecordManager::SaveRecord("UserData", "NowWinningStreak", 4);
  GameScene::m_bLastGameNewWin() = false;

  user().GameLose();
  EXPECT_EQ(user().GetGameLoseNum(), 1);
  EXPECT_EQ(user().GetDifficultLoseNumByLevel(), 1);
  // The suffix still comes from the normal level, 7 + 1, not from the difficult one.
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "DifficultLoseNumByLevel_8", -1), 1);
  EXPECT_EQ(user().GetLoseNumByLevel(), 0);
  EXPECT_TRUE(user().gameWin);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "NowWinningStreak", -1), 4);

  RecordManager::SaveRecord("UserData", "GameWin", 2);
  user().GameLose();
  user().gameWin = false;
  // With gameWin cleared first, it would turn true if the normal branch ran. The consecutive wins
  // staying at 2 shows both that the loss did not reset them and that the win did not raise them.
  user().GameWin(3);
  EXPECT_EQ(user().GetGameWinCount(), 2);  // difficult levels leave the consecutive wins alone
  EXPECT_FALSE(user().gameWin);
  EXPECT_FALSE(GameScene::m_bLastGameNewWin());
  // Reading back the default of -1 means the key was not written at all, which a stored 0 would
  // not show.
  EXPECT_EQ(RecordManager::GetIntRecord("UserPurchaseData", "TodayWinNum_1_1", -1), -1);
}

TEST_F(UserDataTest, TodaysCountsUseTheLocalDate) {
  SetNow(engine::UnixSecondsFromCivil(2026, 3, 6, 23, 30));
  eng().clock().SetTimeZoneOffsetSeconds(3600);  // 00:30 on 7 March, local
  user().AddGameWinNum();
  user().AddGameLoseNum();
  user().AddGameLoseNum();
  // The key uses the local day, and month and day carry no leading zeros: 23:30 on 6 March plus
  // one hour falls on 7 March, hence Win_3_7.
  EXPECT_EQ(RecordManager::GetIntRecord("GameWinNum", "Win_3_7", 0), 1);
  EXPECT_EQ(user().GetGameWinNum(), 1);
  EXPECT_EQ(user().GetGameLoseNum(), 2);
  user().RestarGameLoseNum();
  EXPECT_EQ(user().GetGameLoseNum(), 0);
}

TEST_F(UserDataTest, SettersWorkWithAndWithoutTheSocialComponent) {
  // The first half is only worth something while the component does not exist: the setters must
  // then cope with a null instance. The same setters run again after Init.
  ASSERT_EQ(FacebookManager::Instance(), nullptr);
  user().SetUserLevel(3);
  user().SetUserGold(10);
  UserDataDifficult::Instance().AddUserLevel();
  FacebookManager::Init();
  ASSERT_NE(FacebookManager::Instance(), nullptr);
  user().SetUserLevel(4);
  user().AddUserGold(5);
  UserDataDifficult::Instance().AddUserLevel();
  EXPECT_EQ(user().GetUserLevel(), 4);
  EXPECT_EQ(user().GetUserGold(), 15);
  EXPECT_EQ(UserDataDifficult::Instance().GetUserLevel(), 2);
}

TEST_F(UserDataTest, DifficultLevelCapsAtTwenty) {
  UserDataDifficult& difficult = UserDataDifficult::Instance();
  EXPECT_EQ(difficult.GetUserLevel(), 0);
  EXPECT_EQ(difficult.GetUserSelectLevel(), 1);
  difficult.SetUserLevel(19);
  // 19 passed levels make 20 the next one; at 20 passed, the level to play stays at 20 instead of
  // becoming 21.
  EXPECT_EQ(difficult.GetUserSelectLevel(), 20);
  difficult.AddUserLevel();
  EXPECT_EQ(difficult.GetUserLevel(), 20);
  EXPECT_EQ(difficult.GetUserSelectLevel(), 20);
  difficult.AddUserLevel();
  EXPECT_EQ(difficult.GetUserLevel(), 20);
  difficult.SetUserLevel(25);
  EXPECT_EQ(difficult.GetUserLevel(), 20);
  difficult.SetUserLevel(-1);
  EXPECT_EQ(difficult.GetUserLevel(), 0);
}

// --- per-day keys ---

class DailyKeysTest : public UserDataTest {
 protected:
  // A start of the app on that local date.
  void StartOn(int year, int month, int day, int hour = 12) {
    // The date has to be set before the start, because InitUserData prunes by the current date.
    SetNow(engine::UnixSecondsFromCivil(year, month, day, hour));
    RestartApp();
    UserData::Instance().InitUserData();
  }
};

TEST_F(DailyKeysTest, OtherDatesArePrunedAtStartTodaysKept) {
  StartOn(2026, 3, 6);
  user().AddGameWinNum();
  user().AddGameLoseNum();
  user().GameWin(1);
  // Neither of these two could have been written by the daily counters, so pruning has to leave
  // them alone although they share the prefix.
  RecordManager::SaveRecord("GameWinNum", "Win_notadate", 9);
  RecordManager::SaveRecord("GameWinNum", "Win_03_7", 9);  // leading zero: not a key of this format

  StartOn(2026, 3, 7);
  user().AddGameWinNum();
  StartOn(2026, 3, 7, 18);  // a second start the same day keeps today's
  EXPECT_EQ(user().GetGameWinNum(), 1);

  // Fetched after the last restart, like the singletons, so it describes the table of the current
  // run.
  const RecordTable& wins = RecordManager::GetData("GameWinNum");
  EXPECT_FALSE(wins.Contains("Win_3_6"));
  EXPECT_FALSE(wins.Contains("Lose_3_6"));
  EXPECT_TRUE(wins.Contains("Win_3_7"));
  EXPECT_TRUE(wins.Contains("Win_notadate"));
  EXPECT_TRUE(wins.Contains("Win_03_7"));
  EXPECT_FALSE(RecordManager::GetData("UserPurchaseData").Contains("TodayWinNum_3_6"));
}

TEST_F(DailyKeysTest, ThePurchaseDatasDatedKeysArePrunedItsTotalsKept) {
  StartOn(2026, 3, 6);
  UserPurchaseData::Instance().AddTodayTipNum();
  UserPurchaseData::Instance().SetBuyGiftBagByID(2);
  // Feeds two values: the dated id of today, which is gone the next day and reads 0, and the
  // undated current id, which still reads 5 below.
  UserPurchaseData::Instance().SetTodayGiftBagID(5);
  UserPurchaseData::Instance().AddPurchaseNum(4.99f);
  UserPurchaseData::Instance().SetPurchase10Above();
  StartOn(2026, 3, 7);
  UserPurchaseData& data = UserPurchaseData::Instance();  // the new start's
  const RecordTable& table = RecordManager::GetData(UserPurchaseData::kRecordTable);
  for (const char* key : {"TodayTipNum_3_6", "TodayBuyGiftBag_3_6", "TodayGiftBagID_3_6"})
    EXPECT_FALSE(table.Contains(key)) << key;
  EXPECT_EQ(data.GetTodayTipNum(), 0);
  EXPECT_FALSE(data.GetTodayBuyGiftBag());
  EXPECT_EQ(data.GetTodayGiftBagID(), 0);
  EXPECT_TRUE(data.GetBuyGiftBagByID(2));
  EXPECT_EQ(data.GetNowGiftBagID(), 5);
  EXPECT_FLOAT_EQ(data.GetPurchaseNum(), 4.99f);
  EXPECT_TRUE(data.GetPurchase10Above());
}

TEST_F(DailyKeysTest, ACountOfThisDateAYearAgoReadsAsZero) {
  struct Case {
    const char* name;
    bool startedInBetween;
  };
  // The keys hold month and day but no year, so 1 January 2025 and 2026 share the suffix _1_1. A
  // start in June removes the old keys as another date's. Without it they look like today's, and
  // the start must find out by other means than the key that they are a year old.
  for (const Case& c : {Case{"the app ran in between", true}, Case{"first start in a year", false}}) {
    SCOPED_TRACE(c.name);
    StartOn(2025, 1, 1);
    user().AddGameWinNum();
    user().AddGameLoseNum();
    user().GameWin(2);
    if (c.startedInBetween) StartOn(2025, 6, 1);
    StartOn(2026, 1, 1);
    EXPECT_EQ(user().GetGameWinNum(), 0);
    EXPECT_EQ(user().GetGameLoseNum(), 0);
    EXPECT_EQ(RecordManager::GetIntRecord("UserPurchaseData", "TodayWinNum_1_1", 0), 0);
  }
}

TEST_F(DailyKeysTest, ACountWrittenAfterMidnightSurvivesTheNextStart) {
  StartOn(2025, 12, 31, 23);
  // Crosses the year without a start, so the count is written under _1_1 while the last start was
  // in December. Dropping everything at the first start of a new year would lose this valid count;
  // pruning must spare it.
  SetNow(engine::UnixSecondsFromCivil(2026, 1, 1, 0, 30));  // the app is still running
  user().AddGameWinNum();
  StartOn(2026, 1, 1, 9);
  EXPECT_EQ(user().GetGameWinNum(), 1);
}

}  // namespace
