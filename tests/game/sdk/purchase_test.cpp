#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/DailyKeys.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/JinzhuEndWindow.h"
#include "game/meta/PurchaseWindow.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopLoadingWindow.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/StoreRecord.h"
#include "game/meta/UserPurchaseData.h"
#include "game/sdk/IOSManager.h"
#include "platform/SocialNetworkSdk.h"
#include "tests/game/sdk/PurchaseFixture.h"

namespace {

using Answer = platform::StoreAnswer;
using Line = AliyunLog::PurchaseLine;
using State = EMPurchaseState;
using Prop = AliyunLog::PropCall;

class PurchaseTest : public PurchaseFixture {};

TEST_F(PurchaseTest, EachStoreAnswerGivesItsGoodsAndLines) {
  BootOn();
  struct Case {
    const char* name;
    Answer answer;
    std::string sku;
    int gold;  // coins the player gets
    std::vector<Line> lines;
    int acks;  // a ledgered order's delivery is acknowledged again
  };
  const std::string gold2 = "match3.coins.2";
  const Line launch{gold2, State::launchpayment, "0"}, paid{gold2, State::paymentsuccessful, "4.99"};
  const Case cases[] = {
      {"success", Answer::Success, gold2, 5500, {launch, paid}, 1},
      {"cancel", Answer::Cancel, gold2, 0, {launch, {gold2, State::paymentfailure, "0"}}, 0},
      {"failure", Answer::Failure, gold2, 0, {launch, {gold2, State::paymentfailure, "0"}}, 0},
      {"unknown product",
       Answer::Success,
       "match3.nothing",
       0,
       {{"match3.nothing", State::launchpayment, "0"}, {"match3.nothing", State::paymentfailure, "0"}},
       0},
      {"error", Answer::Error, gold2, 0, {launch, {gold2, State::closepayment, "0"}}, 0},
      {"duplicate: both routes", Answer::Duplicate, gold2, 5500, {launch, paid}, 2},
      {"forged", Answer::Forged, gold2, 0, {launch}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int gold = Gold(), acks = Acks(), ledger = Ledger();
    const size_t lines = Lines().size();
    ClearLogs();
    if (c.sku != "match3.nothing") store().ScriptAnswers({c.answer});  // the store refuses it before any answer
    Pay(c.sku);
    Seconds(3);  // any flight lands
    EXPECT_EQ(Gold() - gold, c.gold);
    EXPECT_EQ(std::vector<Line>(Lines().begin() + static_cast<long>(lines), Lines().end()), c.lines);
    EXPECT_EQ(Acks() - acks, c.acks);
    EXPECT_EQ(Ledger() - ledger, c.gold > 0 ? 1 : 0);
    EXPECT_EQ(Logged("purchase refused"), c.answer == Answer::Forged);
    EXPECT_TRUE(store().Unacknowledged().empty());
  }
  // The goods line of each coin grant.
  EXPECT_EQ(std::count(Goods().begin(), Goods().end(),
                       Prop{EMPropsGetLocaltion::shopbuy, EMUsePropLocaltion::none, 8, 5500, true}),
            2);
}

TEST_F(PurchaseTest, APendingPurchaseIsCreditedOnceWhenDelivered) {
  BootOn();
  store().ScriptAnswers({Answer::Pending});
  Pay("match3.coins.1");
  EXPECT_EQ(Gold(), 0);
  eng().SendAppFocus(true);  // the store completes it and delivers it
  Frames(2);
  eng().SendAppFocus(true);
  Frames(2);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(
      std::count_if(Lines().begin(), Lines().end(), [](const Line& l) { return l.state == State::paymentsuccessful; }),
      1);
  EXPECT_TRUE(store().Unacknowledged().empty());
}

// A kill before the credit leaves the purchase with the store; one after the credit and before the
// acknowledgement leaves it in the ledger too. Either way the next start gives the goods exactly once.
TEST_F(PurchaseTest, AfterARestartAnOrderIsCreditedExactlyOnce) {
  // Killed before the credit: the store completes the pending purchase at the next start.
  BootOn();
  store().ScriptAnswers({Answer::Pending});
  Pay("match3.coins.1");
  Restart();
  BootOn(engine::PlatformKind::Android, "MainScene");  // delivered on the first scene: no map to fly to
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_TRUE(store().Unacknowledged().empty());

  // Killed between the credit and the acknowledgement: the acknowledgement never reaches the store.
  platform::SimulatedStore* billing = iap().JavaPurchase;
  iap().JavaPurchase = nullptr;
  billing->DeliverRecord("match3.coins.2");
  Frames(2);
  iap().JavaPurchase = billing;
  EXPECT_EQ(Gold(), 6500);
  ASSERT_EQ(store().Unacknowledged().size(), 1u);
  RecordManager::FoldJournal();
  Restart();
  BootOn();
  EXPECT_EQ(Gold(), 6500);
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(store().Unacknowledged().empty());
  EXPECT_EQ(Acks(), 1);
}

// A credit that could not reach the disk is kept in memory, and the order stays with the store until it has.
TEST_F(PurchaseTest, AnOrderIsAcknowledgedOnlyOnceItsCreditIsOnDisk) {
  BootOn();
  eng().storage().SetFaults(engine::StorageFaults{.fileSync = true});
  store().DeliverRecord("match3.coins.1");
  Frames(2);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_TRUE(Logged("credited but not saved yet"));
  EXPECT_EQ(Acks(), 0);
  eng().SendAppFocus(true);  // delivered again while the credit is still unsaved
  Frames(2);
  EXPECT_EQ(Acks(), 0);
  EXPECT_EQ(Gold(), 1000);
  eng().storage().SetFaults({});
  eng().SendAppFocus(true);  // the focus's own save writes the kept credit too; then the delivery
  Frames(2);
  EXPECT_FALSE(RecordManager::HasUnsavedChange(AndroidManager::kPurchaseOrdersTable));
  EXPECT_EQ(Acks(), 1);
  EXPECT_TRUE(store().Unacknowledged().empty());
  EXPECT_EQ(Gold(), 1000);
}

TEST_F(PurchaseTest, ARecordThatIsNotTheStoresIsRefusedAndKept) {
  SetShopRows({"gold5,2,lots,0,0,0,0,0,0,0,0,$49.99,,Cart of Coins,shop_gold_5,match3.coins.5,match3.ios.coins.5"});
  BootOn();
  store().DeliverRecord("match3.coins.3");  // genuine, to copy
  Frames(2);
  const auto genuine = platform::PurchaseRecord::Parse(android().PurchaseResults().back().text);
  ASSERT_TRUE(genuine);
  const int gold = Gold();
  const int acks = Acks();
  auto edited = [&](auto change) {
    platform::PurchaseRecord r = *genuine;
    change(r);
    return r.ToJson();
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"another SKU", edited([](auto& r) { r.sku = "match3.coins.6"; })},
      {"another order id", edited([](auto& r) { r.orderId = "SIM-000000000999"; })},
      {"no signature", edited([](auto& r) { r.signature.clear(); })},
      {"not a record", "match3.coins.6"},
      {"the same order again, as a bare SKU text", genuine->sku},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLogs();
    Post("GoogleIAP", "JavaCallConsumePurchase", c.text);
    EXPECT_TRUE(Logged("purchase refused"));
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(Acks(), acks);
  }
  // A genuine record of a SKU no row sells: refused, never fulfilled as the first coin pack, and left with
  // the store.
  ClearLogs();
  store().DeliverRecord("match3.unknown");
  Frames(2);
  EXPECT_TRUE(Logged("no shop row sells match3.unknown"));
  // So is one whose row's goods are no numbers (a data error): it waits for mended data.
  store().DeliverRecord("match3.coins.5");
  Frames(2);
  EXPECT_TRUE(Logged("the shop row gold5 holds a cell that is no number"));
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(Acks(), acks);
  ASSERT_EQ(store().Unacknowledged().size(), 2u);
  EXPECT_EQ(Lines().back().state, State::paymentsuccessful);
  EXPECT_EQ(Lines().back().skuid, "match3.coins.3");
}

// Bundle: 30 minutes unlimited, 2 of booster 1, adverts removed; 1000 coins.
constexpr const char* kBundle =
    "shop1,1,1000,30,2,0,0,0,0,0,1,$0.99,1,Starter Pack,shop_pack_1,match3.pack.starter,"
    "match3.ios.pack.starter";

TEST_F(PurchaseTest, ABundleGivesEverythingAtOnceWhereverItIsBought) {
  struct Case {
    const char* name;
    ShopType type;
    bool inLevel;
    bool purchaseWindow;  // else the coins fly in on the map
  };
  for (const Case& c :
       {Case{"the shop window", ShopType::WindowShop, false, true}, Case{"the map", ShopType::MainShop, false, false},
        Case{"a level", ShopType::MainShop, true, true}}) {
    SCOPED_TRACE(c.name);
    Restart();
    RecordManager::CleanAllRecord();
    SetShopRows({kBundle});
    BootOn();
    if (c.inLevel) GoTo("GameScene");
    // Rows outside any list: the badge of each is shown (shop1 removes adverts).
    ShopGold& goldRow = *eng().Instantiate(GameShopWindow::kGoldTemplate)->GetComponent<ShopGold>();
    ShopPakage& packRow = *eng().Instantiate(GameShopWindow::kPakageTemplate)->GetComponent<ShopPakage>();
    packRow.InitPakege("shop1", 1, false);
    goldRow.noADS->SetActive(true);
    ASSERT_TRUE(packRow.noADS->activeSelf());
    if (!c.inLevel) UIManager::OpenUIWindow("GameShopWindow");
    Frames(30);
    const int gold = Gold(), booster = UserData::Instance().GetUserPropByID(1);
    const size_t goods = Goods().size();
    ClearLogs();
    Pay("match3.pack.starter", c.type);
    // At once: before any flight lands.
    EXPECT_EQ(Gold(), gold + 1000);
    EXPECT_EQ(UserData::Instance().GetUserPropByID(1), booster + 2);
    EXPECT_EQ(UserData::Instance().GetInfiniteLifeTime(), "00:30:00");
    EXPECT_TRUE(UserData::Instance().GetNoADS());
    EXPECT_FALSE(goldRow.noADS->activeSelf());
    EXPECT_FALSE(packRow.noADS->activeSelf());
    EXPECT_EQ(std::vector<Prop>(Goods().begin() + static_cast<long>(goods), Goods().end()),
              (std::vector<Prop>{{EMPropsGetLocaltion::shopbuy, EMUsePropLocaltion::none, 1, 2, true},
                                 {EMPropsGetLocaltion::shopbuy, EMUsePropLocaltion::none, 8, 1000, true}}));
    EXPECT_EQ(IsOpen("PurchaseWindow"), c.purchaseWindow);
    if (!c.inLevel) {
      EXPECT_EQ(IsOpen("GameShopWindow"), !c.purchaseWindow);
    }
    if (c.purchaseWindow) {
      auto* w = dynamic_cast<PurchaseWindow*>(UIManager::GetUI("PurchaseWindow"));
      ASSERT_TRUE(w);
      EXPECT_EQ(w->Purchase_title->text(), "Purchase");
      EXPECT_EQ(w->Purchase_info->text(), "Thank you for your purchase!");
      EXPECT_EQ(w->Purchase_btn->text(), "OK");
    }
    EXPECT_EQ(Logged("addNum =="), !c.purchaseWindow);  // the coins fly in on the map
    Seconds(3);                                         // the flight lands, adding nothing
    EXPECT_EQ(Gold(), gold + 1000);
    EXPECT_FALSE(Logged("credit gold"));
  }
}

TEST_F(PurchaseTest, APiggyBankPaysItsSavedCoinsAtOnceAndLocks) {
  BootOn();
  UserData::Instance().AddJinzhuGold(6);  // 1200 saved
  UIManager::OpenUIWindow("JinzhuWindow");
  Frames(30);
  Pay("match3.piggybank");
  EXPECT_EQ(Gold(), 1200);
  EXPECT_EQ(UserData::Instance().GetJinzhuGold(), 0);
  EXPECT_TRUE(UserData::Instance().GetJinzhuLock());
  EXPECT_EQ(CountDownTimerManager::Instance()->GetCountDownTimer(UserData::kJinzhuLockCountDown)->GetCurrentTime(),
            172800);
  EXPECT_EQ(Goods().back(), (Prop{EMPropsGetLocaltion::piggybank, EMUsePropLocaltion::none, 8, 1200, true}));
  Frames(30);
  EXPECT_FALSE(IsOpen("JinzhuWindow"));
  auto* end = dynamic_cast<JinzhuEndWindow*>(UIManager::GetUI("JinzhuEndWindow"));
  ASSERT_TRUE(end && UIManager::GetIsExits(*end));
  EXPECT_EQ(end->paidGold, 1200);
  EXPECT_EQ(Lines().back(), (Line{"match3.piggybank", State::paymentsuccessful, "2.99"}));
}

TEST_F(PurchaseTest, TotalsEventsAndTheOriginOfTheLatestPay) {
  SetShopRows({"gold3,2,100,0,0,0,0,0,0,0,0,$10.00,,Sack of Coins,shop_gold_3,match3.coins.3,match3.ios.coins.3",
               "gold4,2,100,0,0,0,0,0,0,0,0,$10.01,,Chest of Coins,shop_gold_4,match3.coins.4,match3.ios.coins.4"});
  BootOn();
  auto events = [&](const std::string& e) { return Count(core().Events(), e); };
  // Window then map: both successes show the map's way, the origin being the latest Pay's.
  store().ScriptAnswers({Answer::Pending, Answer::Success});
  Pay("match3.coins.3", ShopType::WindowShop);
  Pay("match3.coins.3", ShopType::MainShop);
  EXPECT_EQ(Gold(), 100);
  eng().SendAppFocus(true);  // the pending one completes
  Frames(30);
  EXPECT_EQ(Gold(), 200);
  EXPECT_FALSE(IsOpen("PurchaseWindow"));
  EXPECT_EQ(events("IAP_User_Potential"), 2);
  EXPECT_FLOAT_EQ(UserPurchaseData::Instance().GetPurchaseNum(), 20.0f);
  EXPECT_FALSE(UserPurchaseData::Instance().GetPurchase10Above());
  EXPECT_EQ(events("IAP_Event"), 1);
  EXPECT_EQ(events("IAP_User"), 1);

  store().SetAnswerDelay(0);
  Pay("match3.coins.4");
  EXPECT_FLOAT_EQ(UserPurchaseData::Instance().GetPurchaseNum(), 30.01f);
  EXPECT_TRUE(UserPurchaseData::Instance().GetPurchase10Above());
  EXPECT_EQ(events("IAP_Event"), 1);
  EXPECT_EQ(events("IAP_User"), 1);
  EXPECT_EQ(events("IAP_User_Potential"), 3);
}

// --- iOS ---

class IOSPurchaseTest : public PurchaseFixture {
 protected:
  IOSManager& ios() { return *IOSManager::Instance(); }
  std::string Record(const std::string& sku) {
    return eng().System<platform::SimulatedStore>().SignedRecordWithoutStore(sku);
  }
  void Send(const std::string& method, const std::string& text) { Post("IOSManager", method, text); }
};

TEST_F(IOSPurchaseTest, ThePendingPaymentTheOverlayAndASecondPay) {
  BootOn(engine::PlatformKind::IPhone);
  Pay("match3.ios.coins.1");
  EXPECT_TRUE(IsOpen("ShopLoadingWindow"));
  EXPECT_TRUE(ios().isPay);
  Pay("match3.ios.coins.2");  // ignored while one is pending
  EXPECT_EQ(ios().playSkuID, "match3.ios.coins.1");
  Send("BuyProcuctFailedCallBack", "");
  Frames(30);
  EXPECT_FALSE(IsOpen("ShopLoadingWindow"));
  EXPECT_FALSE(ios().isPay);
  EXPECT_EQ(Gold(), 0);

  Pay("match3.ios.coins.2");
  const std::string record = Record("match3.ios.coins.2");
  Send("BuyProcuctSucessCallBack", record);
  Frames(30);
  EXPECT_FALSE(IsOpen("ShopLoadingWindow"));
  EXPECT_EQ(Gold(), 5500);
  // A restore of the ledgered order, and one with no record: nothing more.
  Send("Restore", record);
  Send("Restore", "");
  EXPECT_EQ(Gold(), 5500);
  EXPECT_EQ(Lines().back(), (Line{"match3.ios.coins.2", State::paymentsuccessful, "4.99"}));
  // An Android SKU means nothing on iOS.
  Send("BuyProcuctSucessCallBack", Record("match3.coins.2"));
  EXPECT_EQ(Gold(), 5500);

  Send("OCCallIDFA", "6D92078A-8246-4BA4-AE5B-76104861E7DC");
  EXPECT_TRUE(platform::SocialNetworkSdk::Get().AdvertiserTrackingEnabled());
  Send("OCCallIDFA", "");
  EXPECT_FALSE(platform::SocialNetworkSdk::Get().AdvertiserTrackingEnabled());
}

// --- the overlay's spinner ---

TEST_F(PurchaseTest, TheSpinnerTurnsAtOneSpeedFromZeroOnEveryOpening) {
  BootOn();
  auto* overlay = UIManager::OpenUIWindow<ShopLoadingWindow>();
  ASSERT_TRUE(overlay);
  engine::Transform& spinner = overlay->loading->transform();
  Seconds(0.1);
  EXPECT_NEAR(spinner.localRotationZ(), -30, 1e-3);
  Seconds(0.25);
  EXPECT_NEAR(spinner.localRotationZ(), -105, 1e-3);
  // Opened again while it is on top (a second Pay), and closed and reopened while it turns: from 0, one
  // overlay, one tween.
  ShopLoadingWindow::OpenOrRestart();
  EXPECT_EQ(spinner.localRotationZ(), 0);
  EXPECT_EQ(engine::CountTweens(spinner), 1u);
  ShopLoadingWindow::CloseIfOnTop();
  Frames(30);
  EXPECT_FALSE(IsOpen("ShopLoadingWindow"));
  ShopLoadingWindow::OpenOrRestart();
  EXPECT_EQ(spinner.localRotationZ(), 0);
  EXPECT_EQ(engine::CountTweens(spinner), 1u);
  Seconds(0.2);
  EXPECT_NEAR(spinner.localRotationZ(), -60, 1e-3);
}

// --- today's gift bag ---

TEST_F(PurchaseTest, TheGiftBagOfTheDay) {
  BootOn();
  UserPurchaseData& data = UserPurchaseData::Instance();
  UserData::Instance().SetUserGold(800);
  const int id = data.GetGiftBagID();
  EXPECT_TRUE(id == 1 || id == 2) << id;
  EXPECT_EQ(data.GetGiftBagID(), id);  // today's choice holds
  EXPECT_EQ(data.GetNowGiftBagID(), id);

  RecordManager::RemoveRecord(UserPurchaseData::kRecordTable, DailyKey(UserPurchaseData::kTodayGiftBagIDPrefix));
  data.SetBuyGiftBagByID(1);
  EXPECT_TRUE(data.GetTodayBuyGiftBag());
  EXPECT_EQ(data.GetGiftBagID(), 2);  // the one left, even when it was the latest offer

  RecordManager::RemoveRecord(UserPurchaseData::kRecordTable, DailyKey(UserPurchaseData::kTodayGiftBagIDPrefix));
  data.SetBuyGiftBagByID(2);
  EXPECT_EQ(data.GetGiftBagID(), 0);
  EXPECT_EQ(data.GetTodayGiftBagID(), -1);
  EXPECT_EQ(data.GetGiftBagID(), -1);

  // A paying player is offered 3 or 4, never the latest offer while another is left.
  for (int round = 0; round < 5; ++round) {
    RecordManager::RemoveRecord(UserPurchaseData::kRecordTable, DailyKey(UserPurchaseData::kTodayGiftBagIDPrefix));
    RecordManager::SaveRecord(UserPurchaseData::kRecordTable, "PurchaseNum", 4.99f);
    data.SetNowGiftBagID(3);
    EXPECT_EQ(data.GetGiftBagID(), 4);
  }
}

}  // namespace
