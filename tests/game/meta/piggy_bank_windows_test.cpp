// The piggy-bank windows: the balance, the buttons, the pig's clips and the live price of the bank window,
// its buy and close lines, a cancelled purchase; the break window's sound, bursts and fly-in of the coins
// the purchase paid, a kill during the break, and the break off the map.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "game/app/GameEntry.h"
#include "game/meta/JinzhuEndWindow.h"
#include "game/meta/JinzhuWindow.h"
#include "tests/game/meta/ShopFixture.h"

namespace {

using testsupport::ShopFixture;
using Event = std::pair<EMEventType, EMEventState>;

// Follows the coins from the saved bank to the user. A test boots, writes the saved amount and
// opens the bank window, which reads it once. A press on buy goes through the simulated store; a
// completed purchase credits the user, empties and locks the bank, closes the bank window and
// opens the break window. The break only shows what was already paid, so the tests check the
// balance before, during and after it. Event lines are counted to see that each press and close is
// logged.
class PiggyBankWindowsTest : public ShopFixture {
 protected:
  void BootWithBank(int saved) {
    // The store may be absent. Where it exists it answers without delay, so a few frames are
    // enough for a purchase. The amount is written after the boot and before any window opens.
    if (platform::SimulatedStore* s = platform::SimulatedStore::Get()) s->SetAnswerDelay(0);
    Boot(40);
    RecordManager::SaveRecord(UserData::kActivityTable, "JinzhuGold", saved);
  }
  JinzhuWindow& OpenBank() { return dynamic_cast<JinzhuWindow&>(Open("JinzhuWindow")); }
  static int Count(const Event& e) {
    const auto& lines = AliyunLog::Instance().EventLogs();
    return static_cast<int>(std::count(lines.begin(), lines.end(), e));
  }
  // Shown objects named `name` (bursts, pigs).
  int Shown(const std::string& name) {
    int n = 0;
    for (engine::SkeletonAnimator* s : eng().FindObjectsOfType<engine::SkeletonAnimator>())
      n += s->gameObject().name() == name;
    return n;
  }
  int Bursts() {
    int n = 0;
    auto* w = dynamic_cast<JinzhuEndWindow*>(UIManager::GetUI("JinzhuEndWindow"));
    // A closed window is kept among the hidden ones, which lets the bursts be counted after the
    // break. The break window must have been opened once before this is called.
    if (!w) w = dynamic_cast<JinzhuEndWindow*>(UIManager::GetHideUI("JinzhuEndWindow"));
    // Bursts share the name and parent of jinzhuBoom. Only living, active objects count, which
    // leaves out hidden ones and those already destroyed but still listed.
    for (engine::Transform* t : w->jinzhuBoom->transform().parent()->children())
      n += t->gameObject().name() == "jinzhuBoom" && t->gameObject().IsAlive() && t->gameObject().activeSelf();
    return n;
  }
  // Runs until the break window is open; false after 2 s.
  bool UntilBreakOpens() {
    // Looks before each frame, so it returns in the frame the window appears and the times
    // measured from there are not shifted.
    for (int i = 0; i < 120; ++i) {
      if (IsOpen("JinzhuEndWindow")) return true;
      Frames(1);
    }
    return false;
  }
  static constexpr Event kClose{EMEventType::piggbank, EMEventState::close};
  static constexpr Event kReceive{EMEventType::piggbank, EMEventState::receive};
};

TEST_F(PiggyBankWindowsTest, TheWindowShowsTheBalanceTheButtonAndThePigByTheSavedCoins) {
  struct Case {
    int saved;
    bool buyButton;
    bool full;
  };
  BootWithBank(0);
  // The pairs 4499 and 4500, then 5999 and 6000, sit on both sides of the two limits: buying
  // starts at 4500, the full look at 6000.
  for (const Case& c : {Case{3400, false, false}, Case{4499, false, false}, Case{4500, true, false},
                        Case{5999, true, false}, Case{6000, true, true}}) {
    SCOPED_TRACE(c.saved);
    RecordManager::SaveRecord(UserData::kActivityTable, "JinzhuGold", c.saved);
    const int closes = Count(kClose);
    JinzhuWindow& w = OpenBank();
    EXPECT_EQ(w.jinzhuText->text(), std::to_string(c.saved) + "/6000");
    RecordManager::SaveRecord(UserData::kActivityTable, "JinzhuGold", 100);  // read once per opening
    Frames(1);
    EXPECT_EQ(w.jinzhuText->text(), std::to_string(c.saved) + "/6000");
    EXPECT_EQ(w.jinzhuBuyBtn->activeSelf(), c.buyButton);
    // Exactly one of the two buttons shows at a time.
    EXPECT_EQ(w.jinzhuBuyBtn2->activeSelf(), !c.buyButton);
    EXPECT_FALSE(w.noADS->activeSelf());
    EXPECT_EQ(w.Jinzhu_info->text(), c.full ? "The piggy bank is full! Break it to collect your coins."
                                            : "Win levels to fill the piggy bank with coins!");
    ASSERT_TRUE(w.jinzhuAnimation);
    EXPECT_EQ(w.jinzhuAnimation->currentClipName(), c.full ? "jinzhu_appear_full" : "jinzhu_appear");
    // Long enough for the appearing clip to end and hand over to the looping one.
    Seconds(1.2);
    EXPECT_EQ(w.jinzhuAnimation->currentClipName(), c.full ? "jinzhu_stand_full" : "jinzhu_stand");
    EXPECT_TRUE(w.jinzhuAnimation->current()->loop());
    EXPECT_EQ(Shown("jinzhu"), 1);  // this opening's pig only
    UIManager::CloseUIWindow(w);
    Frames(2);
    EXPECT_EQ(Count(kClose), closes + 1);
    EXPECT_EQ(Shown("jinzhu"), 0);
  }
}

TEST_F(PiggyBankWindowsTest, BothPricesFollowTheStore) {
  // Set before the boot, so the window has to fall back on its own price text.
  store().SetInstanceMissing(true);  // no prices from the store in this run
  BootWithBank(1000);
  JinzhuWindow& w = OpenBank();
  EXPECT_EQ(w.jinzhuBtnText->text(), "$2.99");
  EXPECT_EQ(w.jinzhuBtnText2->text(), "$2.99");
  // The report holds the product id, a star and the price text, which is shown unchanged. The open
  // window takes it without being reopened.
  ReportPrice("match3.piggybank*2,79 EUR");
  EXPECT_EQ(w.jinzhuBtnText->text(), "2,79 EUR");
  EXPECT_EQ(w.jinzhuBtnText2->text(), "2,79 EUR");
}

TEST_F(PiggyBankWindowsTest, ACancelledPurchaseLeavesTheWindowOpenAndTheBankUntouched) {
  BootWithBank(5000);
  OpenBank();
  // The answer is scripted before the press because the store replies at once.
  store().ScriptAnswers({platform::StoreAnswer::Cancel});
  ASSERT_EQ(Press("JinzhuWindow.BuyJinzhu"), PressResult::Tapped);
  Frames(5);
  // The line is written for the press itself, whatever the store answers.
  EXPECT_EQ(Count(kReceive), 1);
  EXPECT_EQ(Launched(), std::vector<std::string>{"match3.piggybank"});
  EXPECT_EQ(Origin(), ShopType::MainShop);
  EXPECT_TRUE(IsOpenOnTop("JinzhuWindow"));
  EXPECT_EQ(Count(kClose), 0);
  // The bank is emptied and locked only by a completed purchase.
  EXPECT_EQ(user().GetJinzhuGold(), 5000);
  EXPECT_FALSE(user().GetJinzhuLock());
}

TEST_F(PiggyBankWindowsTest, OffTheStorePlatformsTheBuyStartsNothing) {
  // The platform is chosen before the boot. The press is still logged, but no purchase is
  // launched.
  eng().app().platform = engine::PlatformKind::LinuxPlayer;
  BootWithBank(5000);
  OpenBank();
  ASSERT_EQ(Press("JinzhuWindow.BuyJinzhu"), PressResult::Tapped);
  Frames(5);
  EXPECT_EQ(Count(kReceive), 1);
  EXPECT_TRUE(Launched().empty());
  EXPECT_TRUE(IsOpen("JinzhuWindow"));
}

TEST_F(PiggyBankWindowsTest, TheBreakShowsBurstsThenFliesWhatThePurchasePaidCreditingNothing) {
  BootWithBank(5000);
  user().SetUserGold(100);
  OpenBank();
  const int sounds = Plays("Audio/ui_buypig");
  ASSERT_EQ(Press("JinzhuWindow.BuyJinzhu"), PressResult::Tapped);
  ASSERT_TRUE(UntilBreakOpens());
  // The purchase has paid and closed the bank window (its close line too).
  EXPECT_EQ(user().GetUserGold(), 5100);
  EXPECT_EQ(user().GetJinzhuGold(), 0);
  EXPECT_TRUE(user().GetJinzhuLock());
  EXPECT_FALSE(IsOpen("JinzhuWindow"));
  EXPECT_EQ(Count(kClose), 1);
  EXPECT_EQ(Plays("Audio/ui_buypig"), sounds + 1);
  auto& w = dynamic_cast<JinzhuEndWindow&>(*UIManager::GetUI("JinzhuEndWindow"));
  EXPECT_EQ(w.jinzhuAnimation->currentClipName(), "jinzhu_goumai");
  EXPECT_FALSE(w.jinzhuAnimation->current()->loop());
  // Bursts: one at once, one at each "boom" (0.9 s and 1.6 s), each gone 1.2 s after it came.
  EXPECT_EQ(Bursts(), 1);
  // The bursts live from 0 to 1.2 s, 0.9 to 2.1 s and 1.6 to 2.8 s. So two overlap at 1.0 s, only
  // the second is left at 1.3 s, and the second and third overlap at 1.8 s.
  Seconds(1.0);
  EXPECT_EQ(Bursts(), 2);
  Seconds(0.3);
  EXPECT_EQ(Bursts(), 1);
  Seconds(0.5);
  EXPECT_EQ(Bursts(), 2);
  // The coins must not fly while the break is still playing.
  EXPECT_EQ(GoldFlights(5000), 0);
  Seconds(0.8);  // the break ends at 2.4 s
  EXPECT_FALSE(IsOpen("JinzhuEndWindow"));
  EXPECT_EQ(GoldFlights(5000), 1);
  Seconds(3);  // the coins land, adding nothing
  EXPECT_EQ(user().GetUserGold(), 5100);
  EXPECT_EQ(Bursts(), 0);
  EXPECT_EQ(Shown("jinzhu"), 0);
}

TEST_F(PiggyBankWindowsTest, AKillDuringTheBreakLeavesTheCoinsPaidOnce) {
  BootWithBank(6000);
  user().SetUserGold(100);
  OpenBank();
  ASSERT_EQ(Press("JinzhuWindow.BuyJinzhu"), PressResult::Tapped);
  ASSERT_TRUE(UntilBreakOpens());
  // Stops the app before the break ends at 2.4 s, so the fly-in has not started. The 6000 coins
  // were credited before the window opened.
  Seconds(1);
  RestartApp();
  Boot(40);
  EXPECT_EQ(user().GetUserGold(), 6100);
  EXPECT_EQ(user().GetJinzhuGold(), 0);
  EXPECT_TRUE(user().GetJinzhuLock());
  // Longer than a whole break, so one resumed after the restart would have shown its coins by now.
  Seconds(4);
  EXPECT_FALSE(IsOpen("JinzhuEndWindow"));
  EXPECT_EQ(GoldFlights(6000), 0);
  EXPECT_EQ(user().GetUserGold(), 6100);
}

TEST_F(PiggyBankWindowsTest, OffTheMapTheBreakShowsWithoutAFlyIn) {
  BootWithBank(0);
  GameEntry::ChangeScene("GameScene");
  // Waits for the scene to be loaded, at most 300 frames; the assertion below then reports a load
  // that never came.
  for (int i = 0; i < 300 && (loads_->empty() || loads_->back() != "GameScene"); ++i) Frames(1);
  ASSERT_EQ(loads_->back(), "GameScene");
  const int gold = user().GetUserGold();
  // Opened directly with an amount and no purchase, so the balance has to stay the same
  // throughout.
  UIManager::OpenUIWindow<JinzhuEndWindow>()->ShowBreak(700);
  Frames(2);
  EXPECT_TRUE(IsOpen("JinzhuEndWindow"));
  Seconds(3);
  EXPECT_FALSE(IsOpen("JinzhuEndWindow"));
  EXPECT_EQ(GoldFlights(700), 0);
  EXPECT_EQ(user().GetUserGold(), gold);
}

}  // namespace
