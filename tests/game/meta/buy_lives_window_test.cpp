// The buy-lives window: its price by the lives, the refill for coins, the shop above it without the coins,
// the full look once a life regenerates, closing once unlimited time runs, the hidden advert button with its
// exposure rule, and the free-life advert's payout.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Graphic.h"
#include "game/meta/BuyLivesWindow.h"
#include "game/meta/GameShopWindow.h"
#include "tests/game/meta/ShopFixture.h"

namespace {

using testsupport::ShopFixture;

// Drives the window from outside: each test boots the app, writes lives and coins to the user, and
// opens the window, which takes its price from the lives it finds. Buttons are then pressed by
// handler name, or a handler is called directly, and frames are run so that the effect can land.
// The results are read from the user, the window's fields, the list of open windows and the logs.
// Those logs keep growing, so the tests compare counts taken before and after.
class BuyLivesWindowTest : public ShopFixture {
 protected:
  void SetUp() override { Boot(); }
  BuyLivesWindow& OpenBuyLives(int lives, int gold) {
    user().SetUserLife(lives);
    user().SetUserGold(gold);
    return dynamic_cast<BuyLivesWindow&>(Open("BuyLivesWindow"));
  }
  // An entry counts when all four fields match: video, free life, exposure and MoPub. Other advert
  // lines do not disturb the number.
  int Exposures() {
    int n = 0;
    for (const auto& c : AliyunLog::Instance().AdsLogs())
      n += c == AliyunLog::AdsCall{EMADType::video, EMAdLocaltion::freelife, EMADState::exposure, EMADPlatform::MoPub};
    return n;
  }
};

TEST_F(BuyLivesWindowTest, ThePriceIs200CoinsAMissingLife) {
  // With 3 lives, two are missing and the price is 1000 - 600 = 400. The loop stops at 4 because a
  // full user gets a different look, tested further down.
  for (int lives = 0; lives <= 4; ++lives) {
    SCOPED_TRACE(lives);
    BuyLivesWindow& w = OpenBuyLives(lives, 0);
    EXPECT_EQ(w.goldNumText->text(), std::to_string(1000 - 200 * lives));
    // The price is right already at opening and must survive the first frame; the life count is
    // checked only after that frame.
    Frames(1);
    EXPECT_EQ(w.lifeText->text(), std::to_string(lives));
    EXPECT_EQ(w.goldNumText->text(), std::to_string(1000 - 200 * lives));
    UIManager::CloseUIWindow(w);
    Frames(2);
  }
}

TEST_F(BuyLivesWindowTest, TheRefillTakesThePriceAndClosesTheWindow) {
  // No lives means five missing, so 1000 coins is exactly the price: an equal balance is enough
  // and ends at 0.
  BuyLivesWindow& w = OpenBuyLives(0, 1000);
  EXPECT_EQ(w.BuyLives_title->text(), "More Lives");
  EXPECT_EQ(w.BuyLives_refill->text(), "Refill");
  const int sounds = Plays("Audio/button");
  const size_t goods = props().size();
  ASSERT_EQ(Press("BuyLivesWindow.OnClickBuyLife"), PressResult::Tapped);
  Frames(2);
  EXPECT_EQ(user().GetUserLife(), 5);
  EXPECT_EQ(user().GetUserGold(), 0);
  EXPECT_FALSE(IsOpen("BuyLivesWindow"));
  EXPECT_EQ(Plays("Audio/button"), sounds + 1);
  ASSERT_EQ(props().size(), goods + 1);
  EXPECT_EQ(props().back(), (Prop{EMPropsGetLocaltion::none, EMUsePropLocaltion::buylife, 8, 1000, false}));
}

TEST_F(BuyLivesWindowTest, WithoutTheCoinsTheShopOpensAboveAndNothingChanges) {
  // Two missing lives cost 400, so this balance is one coin short.
  OpenBuyLives(3, 399);
  const size_t goods = props().size();
  ASSERT_EQ(Press("BuyLivesWindow.OnClickBuyLife"), PressResult::Tapped);
  Frames(2);
  EXPECT_TRUE(IsOpenOnTop("GameShopWindow"));
  EXPECT_TRUE(IsOpen("BuyLivesWindow"));
  EXPECT_EQ(user().GetUserLife(), 3);
  EXPECT_EQ(user().GetUserGold(), 399);
  EXPECT_EQ(props().size(), goods);
}

TEST_F(BuyLivesWindowTest, ARegeneratedLifeSwitchesToTheFullLookAndTheButtonOnlyCloses) {
  // The balance equals the price of one life, so a wrong charge at the end would show as 0 instead
  // of 200.
  BuyLivesWindow& w = OpenBuyLives(4, 200);
  Frames(1);
  // Minutes and seconds, "0m:ss" below ten minutes.
  const std::string t = w.lifeTimeText->text();
  const auto digit = [](char c, char high) { return c >= '0' && c <= high; };
  // The second argument is the highest digit allowed in that place: "05:59" passes and "00:60"
  // fails. The exact time is not compared.
  EXPECT_TRUE(t.size() == 5 && t[0] == '0' && digit(t[1], '5') && t[2] == ':' && digit(t[3], '5') && digit(t[4], '9'))
      << t;
  EXPECT_TRUE(w.lifeTimeText->gameObject().activeSelf());
  EXPECT_TRUE(w.nextLifeText->activeSelf());
  EXPECT_FALSE(w.fullText->activeSelf());
  EXPECT_EQ(w.goldNumText->text(), "200");
  // One second past the cooldown makes the fifth life due.
  eng().clock().AdvanceWallClock(UserData::kLifeCoolDownSeconds + 1);
  Seconds(1.1);  // the map applies the regenerated life
  ASSERT_EQ(user().GetUserLife(), 5);
  EXPECT_TRUE(IsOpen("BuyLivesWindow"));
  EXPECT_TRUE(w.fullText->activeSelf());
  EXPECT_FALSE(w.nextLifeText->activeSelf());
  EXPECT_FALSE(w.lifeTimeText->gameObject().activeSelf());
  EXPECT_EQ(w.lifeTimeText->text(), "Full");
  EXPECT_EQ(w.goldNumText->text(), "0");
  ASSERT_EQ(Press("BuyLivesWindow.OnClickBuyLife"), PressResult::Tapped);
  Frames(2);
  EXPECT_FALSE(IsOpen("BuyLivesWindow"));
  EXPECT_EQ(user().GetUserGold(), 200);
}

TEST_F(BuyLivesWindowTest, UnlimitedTimeBoughtMeanwhileClosesItTheNextFrame) {
  OpenBuyLives(1, 0);
  Open("GameShopWindow");
  user().AddInfiniteLifeTime(30);  // as a bundle bought in the shop above
  UIManager::CloseUIWindow<GameShopWindow>();
  Frames(3);
  EXPECT_FALSE(IsOpen("BuyLivesWindow"));
  // Unlimited time does not refill the lives; the count stays as it was.
  EXPECT_EQ(user().GetUserLife(), 1);
}

TEST_F(BuyLivesWindowTest, TheAdvertButtonNeverShowsAndItsExposureFollowsTheRule) {
  struct Case {
    bool noAds;
    int adLives;
    bool exposure;
  };
  // The cases share one boot and build on each other: adverts stay removed, and the count only
  // rises, 0 to 4 to 5. Before removal the exposure is logged; after it, only while fewer than
  // five advert lives were taken.
  for (const Case& c : {Case{false, 0, true}, Case{true, 4, true}, Case{true, 5, false}}) {
    SCOPED_TRACE(testing::Message() << c.noAds << " " << c.adLives);
    if (c.noAds) user().SetNoADS();
    while (user().GetBuyLivesADNum() < c.adLives) user().AddBuyLivesADNum();
    const int before = Exposures();
    BuyLivesWindow& w = OpenBuyLives(2, 0);
    EXPECT_EQ(Exposures(), before + (c.exposure ? 1 : 0));
    EXPECT_EQ(w.isShowAd, c.exposure);
    EXPECT_TRUE(w.MainBtn->activeSelf());
    // The button stays hidden even in the cases where isShowAd is true.
    EXPECT_FALSE(w.ADBtn->activeSelf());
    UIManager::CloseUIWindow(w);
    Frames(2);
  }
}

TEST_F(BuyLivesWindowTest, AFreeLifeAdvertAddsALifeAndClosesTheWindowOnTop) {
  user().SetNoADS();  // the day's count of advert lives is kept once adverts are removed
  BuyLivesWindow& w = OpenBuyLives(2, 0);
  // Called directly, because the hidden button cannot be pressed.
  w.OnClickADBuyMove();
  Seconds(AdsSdkMgr::kVideoSeconds + 0.1);
  EXPECT_EQ(user().GetUserLife(), 3);
  EXPECT_FALSE(IsOpen("BuyLivesWindow"));
  EXPECT_EQ(user().GetBuyLivesADNum(), 1);
}

}  // namespace
