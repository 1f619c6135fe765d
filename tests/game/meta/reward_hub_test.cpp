// The reward hub's sign-in: which rewards fly and which are credited at once, the goods lines, the once-event,
// the cycle, and a day claimed only once.

#include <gtest/gtest.h>

#include "game/map/LevelSceneFX.h"
#include "tests/game/meta/RewardFixture.h"

namespace {

using testsupport::RewardFixture;

class RewardHubTest : public RewardFixture {
 protected:
  void SetDay(int day) { RecordManager::SaveRecord("UserData", "SigninNum", day); }
  static Prop Daily(int id, int n) {
    return {EMPropsGetLocaltion::dailyrewards, EMUsePropLocaltion::none, id, n, true};
  }
};

// Day 5 is 400 coins and one booster 4: the booster at once and silently, the coins as one fly-in credited as
// they land; the video doubles both.
TEST_F(RewardHubTest, ACoinDayCreditsTheBoosterAtOnceAndFliesTheCoinsAlone) {
  Boot();
  for (const bool isAD : {false, true}) {
    SCOPED_TRACE(isAD ? "doubled" : "plain");
    const int k = isAD ? 2 : 1;
    SetDay(5);
    if (isAD) user().ClearTodySignin();
    const int gold = user().GetUserGold(), booster4 = user().GetUserPropByID(4);
    const size_t lines = props().size();
    hub().SigninReward(isAD);
    EXPECT_EQ(user().GetUserPropByID(4), booster4 + k);
    EXPECT_EQ(user().GetUserGold(), gold);  // still in the air
    EXPECT_EQ(std::vector<Prop>(props().begin() + static_cast<long>(lines), props().end()),
              (std::vector<Prop>{Daily(8, 400 * k), Daily(4, k)}));
    EXPECT_EQ(GoldFlights(400 * k), 1);
    Frames(10);
    EXPECT_FALSE(PropFlying());
    Seconds(4);
    EXPECT_EQ(user().GetUserGold(), gold + 400 * k);
    EXPECT_TRUE(user().GetTodaySinin());
    EXPECT_EQ(user().GetSigninNum(), 6);
  }
  EXPECT_TRUE(SentOnce("SignIn_5"));
}

// Day 4 is one booster 2 and one life: both credited and shown flying; a sixth life waits in the inbox under
// "Signin". Day 7 wraps the cycle to day 1.
TEST_F(RewardHubTest, ADayWithoutCoinsFliesItsRewardsAndALifeBeyondTheCapGoesToTheInbox) {
  Boot();
  ASSERT_EQ(user().GetUserLife(), UserData::kMaxLife);
  SetDay(4);
  const int booster2 = user().GetUserPropByID(2);
  hub().SigninReward(false);
  EXPECT_EQ(user().GetUserPropByID(2), booster2 + 1);
  EXPECT_EQ(user().GetUserLife(), UserData::kMaxLife);
  ASSERT_EQ(user().GetUserBoxLife().size(), 1u);
  EXPECT_EQ(user().GetUserBoxLife()[0].name, "Signin");
  Frames(10);
  EXPECT_TRUE(PropFlying());
  EXPECT_EQ(GoldFlights(0), 0);
  EXPECT_TRUE(SentOnce("SignIn_4"));
  EXPECT_EQ(user().GetSigninNum(), 5);

  user().ClearTodySignin();
  SetDay(7);
  hub().SigninReward(false);
  EXPECT_TRUE(SentOnce("SignIn_7"));
  EXPECT_EQ(user().GetSigninNum(), 1);
}

// A day of four empty rewards still opens and closes the fly-in's mask, sends its event and moves on.
TEST_F(RewardHubTest, AnEmptyDayCreditsNothingButSendsTheEventAndAdvances) {
  eng().assets().RegisterText("Data/GameData/ConfigSign7",
                              "Key,Reward1,Number1,Reward2,Number2,Reward3,Number3,Reward4,Number4\nnote\n"
                              "A1,8,200,,,,,,\nA2,,,,,,,,\nA3,8,300,,,,,,\nA4,2,1,,,,,,\nA5,8,400,,,,,,\n"
                              "A6,3,1,,,,,,\nA7,8,800,,,,,,\n");
  Boot();
  SetDay(2);
  const int gold = user().GetUserGold(), boosters = Boosters(), lives = user().GetUserLife();
  ClearLogs();
  hub().SigninReward(false);
  Seconds(3);
  EXPECT_EQ(user().GetUserGold(), gold);
  EXPECT_EQ(Boosters(), boosters);
  EXPECT_EQ(user().GetUserLife(), lives);
  EXPECT_TRUE(props().empty());
  EXPECT_EQ(CountLogged("mask open"), 1);
  EXPECT_EQ(CountLogged("mask close"), 1);
  EXPECT_TRUE(SentOnce("SignIn_2"));
  EXPECT_EQ(user().GetSigninNum(), 3);
}

// Mend: once today is marked nothing more is paid, neither by a second claim nor by a video paying out late;
// the next local day pays the next cycle day.
TEST_F(RewardHubTest, ADayIsClaimedOnce) {
  Boot(10, engine::UnixSecondsFromCivil(2026, 3, 10, 23, 59, 0));
  SetDay(5);
  hub().SigninReward(false);
  Seconds(4);
  const int gold = user().GetUserGold(), booster4 = user().GetUserPropByID(4);
  const size_t lines = props().size();
  hub().SigninReward(false);
  ads().ADLocaltion = EMAdLocaltion::signday;
  ads().OnRewardVideoRewardCallback(EMADPlatform::zovana);  // a late payout of the sign-in video
  Seconds(4);
  EXPECT_EQ(user().GetUserGold(), gold);
  EXPECT_EQ(user().GetUserPropByID(4), booster4);
  EXPECT_EQ(props().size(), lines);
  EXPECT_EQ(user().GetSigninNum(), 6);

  Seconds(60);  // past local midnight
  ASSERT_FALSE(user().GetTodaySinin());
  hub().SigninReward(false);
  EXPECT_EQ(user().GetSigninNum(), 7);
  EXPECT_EQ(props().back(), Daily(8, 100));  // day 6: boosters 3 and 4, then 100 coins
}

// Off the map there is no fly-in: the coins go straight to the balance.
TEST_F(RewardHubTest, OffTheMapCoinsAreCreditedAtOnce) {
  Boot();
  eng().Destroy(*LevelSceneFX::Instance());
  Frames(1);
  ASSERT_EQ(LevelSceneFX::Instance(), nullptr);
  SetDay(1);
  const int gold = user().GetUserGold();
  hub().SigninReward(false);
  EXPECT_EQ(user().GetUserGold(), gold + 200);
}

}  // namespace
