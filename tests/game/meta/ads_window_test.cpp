// The free-reward window: the day's draw and its group, the three steps with their waits and exposures, the
// payouts of each step, and a payout that belongs to its request.

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Graphic.h"
#include "game/meta/ADSWindow.h"
#include "tests/game/meta/RewardFixture.h"

namespace {

using testsupport::RewardFixture;

class ADSWindowTest : public RewardFixture {
 protected:
  ADSWindow& OpenADS() { return dynamic_cast<ADSWindow&>(Open("ADSWindow")); }
  static std::string TextOf(const ADSWindow::Obj& obj) { return obj->GetComponent<engine::Text>()->text(); }
  static bool Shown(const ADSWindow::Obj& obj) { return obj->activeSelf(); }
  static Prop Free(int id, int n) { return {EMPropsGetLocaltion::freerewards, EMUsePropLocaltion::none, id, n, true}; }
  void SetHoldings(int gold, int each13, int each46) {
    user().SetUserGold(gold);
    for (int id = 1; id <= 6; ++id)
      RecordManager::SaveRecord("UserData", "UserPropByID_" + std::to_string(id), id <= 3 ? each13 : each46);
  }
  // Today's rewards and videos already watched, as if drawn and paid.
  void SetDay(const std::string& rewards, int watched) {
    user().SetADSWindowRandmoReward(rewards);
    for (int i = 0; i < watched; ++i) user().AddPlayVideoCountByADSWindow();
  }
  std::vector<Prop> PropsSince(size_t n) { return {props().begin() + static_cast<long>(n), props().end()}; }
  int Exposures(EMAdLocaltion l, EMADPlatform p) {
    int n = 0;
    for (const auto& c : AliyunLog::Instance().AdsLogs())
      n += c == AliyunLog::AdsCall{EMADType::video, l, EMADState::exposure, p};
    return n;
  }
};

TEST_F(ADSWindowTest, TheGroupFollowsCoinsThenBoosters) {
  struct Case {
    int gold, each13, each46, group;
  };
  Boot();
  for (const Case& c : {Case{999, 50, 50, 1}, Case{1000, 50, 3, 2}, Case{1000, 3, 4, 3}, Case{5000, 0, 0, 2}}) {
    SetHoldings(c.gold, c.each13, c.each46);  // boosters 4-6 total 9 in the second case, 12 in the third
    EXPECT_EQ(ADSWindow::ChooseGroup(), c.group) << c.gold << " " << c.each13 << " " << c.each46;
  }
  // Rich in coins and both booster kinds: an even draw of 2 and 3.
  SetHoldings(1000, 10, 10);
  std::set<int> groups;
  for (int i = 0; i < 200; ++i) groups.insert(ADSWindow::ChooseGroup());
  EXPECT_EQ(groups, (std::set<int>{2, 3}));
}

// One text a day, drawn from the group's rows, logged at every opening and the same when reopened; the next
// day draws again.
TEST_F(ADSWindowTest, TheDaysRewardsAreDrawnOnceAndShown) {
  Boot();
  SetHoldings(500, 0, 0);
  ADSWindow& w = OpenADS();
  const std::string rewards = user().GetADSWindosRewards();
  ASSERT_TRUE(user().GetADSWindowRandmoReward());
  EXPECT_TRUE(Logged("reward  === " + rewards));
  // Below 1000 coins the rows of group 1, whose step 1 pays 100 or 150 coins.
  EXPECT_TRUE(rewards.ends_with("#1")) << rewards;
  const std::set<std::string> step1 = {"8|100", "8|150"};
  EXPECT_TRUE(step1.count(rewards.substr(0, rewards.find('#')))) << rewards;
  const std::string part0 = rewards.substr(0, rewards.find('#'));
  EXPECT_EQ(TextOf(w.iconText1), "+" + part0.substr(part0.find('|') + 1));
  EXPECT_EQ(w.rewardTable, 1);
  EXPECT_EQ(w.adLocaltion, EMAdLocaltion::adswindows1_1);
  EXPECT_TRUE(Shown(w.freeBtn1));
  EXPECT_EQ(Exposures(EMAdLocaltion::adswindows1_1, EMADPlatform::QiXun), 1);

  UIManager::CloseUIWindow(w);
  Frames(2);
  SetHoldings(5000, 50, 50);  // another group, were it drawn again
  ClearLogs();
  OpenADS();
  EXPECT_EQ(user().GetADSWindosRewards(), rewards);
  EXPECT_TRUE(Logged("reward  === " + rewards));

  eng().clock().SetUtcSeconds(engine::UnixSecondsFromCivil(2026, 3, 11, 9));
  EXPECT_FALSE(user().GetADSWindowRandmoReward());
  EXPECT_NE(ADSWindow::GetReward().back(), '1');
}

// After the first video step 1 shows claimed and step 2 waits 02:00; once the wait is over its button shows
// with one exposure per opening.
TEST_F(ADSWindowTest, EachStepWaitsTwoMinutesAfterTheOneBefore) {
  Boot();
  SetHoldings(500, 0, 0);
  SetDay("8|100#4|1#7|1#8|50#1", 0);
  OpenADS();
  const int gold = user().GetUserGold();
  ASSERT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::Tapped);
  EXPECT_EQ(AliyunLog::Instance().EventLogs().back(), std::make_pair(EMEventType::freereward, EMEventState::receive));
  Seconds(AdsSdkMgr::kVideoSeconds + 0.1);
  EXPECT_FALSE(IsOpenOnTop("ADSWindow"));  // the payout closed it
  EXPECT_EQ(AliyunLog::Instance().EventLogs().back(), std::make_pair(EMEventType::freereward, EMEventState::close));
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 1);
  EXPECT_EQ(props().back(), Free(8, 100));

  ADSWindow& w = OpenADS();
  Frames(1);
  EXPECT_TRUE(Shown(w.rewardImage1));
  EXPECT_FALSE(Shown(w.freeBtn1) || Shown(w.freeBtn2) || Shown(w.rewardImage2));
  EXPECT_TRUE(Shown(w.timeImage2));
  EXPECT_EQ(TextOf(w.timeText2), "02:00");
  EXPECT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::NoButton);
  Seconds(3);
  EXPECT_EQ(user().GetUserGold(), gold + 100);
  EXPECT_EQ(TextOf(w.timeText2), "01:57");
  Seconds(117);
  EXPECT_TRUE(Shown(w.freeBtn2));
  EXPECT_FALSE(Shown(w.timeImage2));
  EXPECT_EQ(w.adLocaltion, EMAdLocaltion::adswindows2_1);
  Seconds(1);
  EXPECT_EQ(Exposures(EMAdLocaltion::adswindows2_1, EMADPlatform::MoPub), 1);
  UIManager::CloseUIWindow(w);
  Frames(2);
  OpenADS();
  Frames(2);
  EXPECT_EQ(Exposures(EMAdLocaltion::adswindows2_1, EMADPlatform::MoPub), 2);

  // Step 2 pays a booster: credited at once and shown flying.
  const int booster4 = user().GetUserPropByID(4);
  ASSERT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::Tapped);
  Seconds(AdsSdkMgr::kVideoSeconds + 0.1);
  EXPECT_EQ(user().GetUserPropByID(4), booster4 + 1);
  EXPECT_EQ(props().back(), Free(4, 1));
  EXPECT_TRUE(PropFlying());
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 2);
}

// Step 3 pays parts 2 and 3 together: two coin rewards as one sum, a booster and coins with only the coins
// flown and logged first, two boosters flown together.
TEST_F(ADSWindowTest, StepThreePaysBothRewards) {
  struct Case {
    std::string step3;
    int gold, booster4, booster5;
    std::vector<Prop> logged;
    bool flown;  // booster icons in the air
  };
  Boot();
  const Case cases[] = {
      {"8|50#8|70", 120, 0, 0, {Free(8, 120)}, false},
      {"4|1#8|50", 50, 1, 0, {Free(8, 50), Free(4, 1)}, false},
      {"5|2#4|1", 0, 1, 2, {Free(5, 2), Free(4, 1)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step3);
    RecordManager::CleanRecord(UserData::kADSWindowTable);
    SetDay("8|100#4|1#" + c.step3 + "#2", 2);
    const int gold = user().GetUserGold(), b4 = user().GetUserPropByID(4), b5 = user().GetUserPropByID(5);
    const size_t lines = props().size();
    ClearLogs();
    Seconds(121);
    ADSWindow& w = OpenADS();
    Frames(1);
    ASSERT_TRUE(Shown(w.freeBtn3));
    EXPECT_EQ(w.adLocaltion, EMAdLocaltion::adswindows3_2);
    ASSERT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::Tapped);
    Seconds(AdsSdkMgr::kVideoSeconds + 0.05);
    EXPECT_EQ(user().GetUserPropByID(4), b4 + c.booster4);
    EXPECT_EQ(user().GetUserPropByID(5), b5 + c.booster5);
    EXPECT_EQ(PropsSince(lines), c.logged);
    EXPECT_EQ(GoldFlights(c.gold), c.gold > 0 ? 1 : 0);
    Frames(3);
    EXPECT_EQ(PropFlying(), c.flown);
    Seconds(3);
    EXPECT_EQ(user().GetUserGold(), gold + c.gold);
    EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 3);
  }
  ADSWindow& done = OpenADS();
  Frames(1);
  EXPECT_TRUE(Shown(done.rewardImage1) && Shown(done.rewardImage2) && Shown(done.rewardImage3));
  EXPECT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::NoButton);
}

// Mend: a payout pays the step of its request, once. A step-2 video that ends after local midnight pays step 2
// of its day and counts on that day; a second payout, or one with no request, pays nothing.
TEST_F(ADSWindowTest, APayoutBelongsToItsRequest) {
  Boot(10, engine::UnixSecondsFromCivil(2026, 3, 10, 23, 50));
  SetHoldings(500, 0, 0);
  SetDay("8|100#4|1#7|1#8|50#1", 1);
  Seconds(121);
  ADSWindow& w = OpenADS();
  Frames(1);
  ASSERT_TRUE(Shown(w.freeBtn2));
  eng().clock().SetUtcSeconds(engine::UnixSecondsFromCivil(2026, 3, 10, 23, 59, 59));
  const int booster4 = user().GetUserPropByID(4);
  ASSERT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::Tapped);
  Seconds(AdsSdkMgr::kVideoSeconds + 0.1);
  ASSERT_EQ(eng().clock().LocalNow().day, 11);
  EXPECT_EQ(user().GetUserPropByID(4), booster4 + 1);
  EXPECT_EQ(props().back(), Free(4, 1));
  EXPECT_EQ(RecordManager::GetIntRecord(UserData::kADSWindowTable, "PlayVideoCount_3_10", 0), 2);
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 0);  // the new day starts afresh

  const size_t lines = props().size();
  for (const EMAdLocaltion l : {EMAdLocaltion::adswindows2_1, EMAdLocaltion::adswindows3_1}) {
    ads().ADLocaltion = l;
    ads().OnRewardVideoRewardCallback(EMADPlatform::zovana);
  }
  Seconds(2);
  EXPECT_EQ(props().size(), lines);
  EXPECT_EQ(user().GetUserPropByID(4), booster4 + 1);
  EXPECT_EQ(RecordManager::GetIntRecord(UserData::kADSWindowTable, "PlayVideoCount_3_10", 0), 2);
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 0);
}

TEST_F(ADSWindowTest, AnUnpaidVideoChangesNothing) {
  Boot();
  SetDay("8|100#4|1#7|1#8|50#1", 0);
  OpenADS();
  ads().ScriptVideoAnswers({false});
  ASSERT_EQ(Press("ADSWindow.OnClickFreeADS"), PressResult::Tapped);
  Seconds(2);
  EXPECT_TRUE(IsOpenOnTop("ADSWindow"));
  EXPECT_EQ(user().GetPlayVideoCountByADSWindow(), 0);
  EXPECT_EQ(user().GetADSWindosRewards(), "8|100#4|1#7|1#8|50#1");
  EXPECT_TRUE(props().empty());
}

TEST_F(ADSWindowTest, TheTipClosesItselfAfterEightTenthsOfASecond) {
  Boot();
  Open("ADSTipWindow");
  Seconds(ADSTipWindow::kShowSeconds - 0.1);
  EXPECT_TRUE(IsOpenOnTop("ADSTipWindow"));
  Seconds(0.2);
  EXPECT_FALSE(IsOpenOnTop("ADSTipWindow"));
}

}  // namespace
