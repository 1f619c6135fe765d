/*
 * Drives the game's billing bridge from both ends: the simulated store answers what the game asks,
 * and Post hands text messages to named receivers such as GoogleIAP. The tests then read what came
 * out in the store's call list, the price map, AndroidManager's purchase results, the user records
 * and the log. What must shape the start, such as a missing store instance, is set before Boot;
 * scripted answers and listeners come before the payment or message they concern. Restart begins a
 * new run, so that one test can cover several platforms or an id cache that is not yet filled. The
 * last tests check purchase records against the store's public key.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Sequence.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/meta/StoreRecord.h"
#include "platform/SystemInfo.h"
#include "tests/game/sdk/BridgeFixture.h"

namespace {

using Key = ConfigGameShopKey;
using Col = ConfigGameShopType;

const std::string& Cell(Key k, Col c) { return DataConfigGameShop::Instance().GetContentByKeyAndType(k, c); }

class StoreBridgeTest : public BridgeFixture {};

TEST_F(StoreBridgeTest, OnAndroidTheBillingObjectStartsWithEveryGoogleSku) {
  Boot();
  const std::vector<std::string>& calls = store().Calls();
  // Must stop the test here: begin() + 4 below would run past the end of a shorter list.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
            (std::vector<std::string>{"TestFun", "Instance", "InitIAP", "GetAndroidID"}));
  ASSERT_TRUE(store().LastInit());
  std::vector<std::string> skus;
  // Walks the enum in order, so the comparison pins the order of the SKUs handed to the store as
  // well as their number. A new shop row changes the 13 here and the 13 prices below.
  for (size_t i = 0; i < TableEnumCount<Key>; ++i) skus.push_back(Cell(static_cast<Key>(i), Col::GoogleID));
  EXPECT_EQ(store().LastInit()->skus, skus);
  EXPECT_EQ(skus.size(), 13u);
  EXPECT_TRUE(store().LastInit()->withCurrentActivity);
  EXPECT_FALSE(store().LastInit()->debug);
  EXPECT_EQ(iap().JavaPurchase, &store());
  // The purchase flow's three slots are filled; the rest stay empty.
  CorvelGameSDKMgr& sdk = *CorvelGameSDKMgr::Instance();
  EXPECT_TRUE(sdk.funPaySuccessCallBack && sdk.funPayFailureCallBack && sdk.funPayErrorCallback);
  EXPECT_FALSE(sdk.funVerifyFinishCallBack || sdk.funPaySuccessReport || sdk.funPayCanceledCallback);
  // The store's prices arrived.
  EXPECT_EQ(GoogleIAP::dicPrice().size(), 13u);

  // Three gains of focus and one loss must give exactly three queries, so neither the start nor
  // the loss of focus may make one.
  for (int i = 0; i < 3; ++i) eng().SendAppFocus(true);
  eng().SendAppFocus(false);
  EXPECT_EQ(Count(store().Calls(), "QueryPurchases"), 3);
}

TEST_F(StoreBridgeTest, ElsewhereThereIsNoBillingObjectAndPricesAreTheTablesOwn) {
  // Each platform gets its own run: a price reported in one pass would otherwise still be there
  // when the next pass expects the table's $9.99.
  for (auto p :
       {engine::PlatformKind::IPhone, engine::PlatformKind::WindowsEditor, engine::PlatformKind::LinuxPlayer}) {
    Restart();
    Boot(p);
    EXPECT_EQ(platform::SimulatedStore::Get(), nullptr);
    EXPECT_EQ(iap().JavaPurchase, nullptr);
    EXPECT_FALSE(CorvelGameSDKMgr::Instance()->funPaySuccessCallBack);
    eng().SendAppFocus(true);  // asks nobody
    EXPECT_EQ(GoogleIAP::GetPriceByShopKey(Key::gold3), "$9.99");
    // A reported price shows on iOS by the row's IosID; elsewhere the row keeps its cell.
    Post("GoogleIAP", "JavaCallGetPrice", "match3.ios.coins.3*12.00");
    // The two prices differ so that the result tells which SKU column was read: 12.00 came under
    // the IosID, 11.00 under the GoogleID. Only the iPhone shows a reported one; the editor and
    // Linux show neither.
    Post("GoogleIAP", "JavaCallGetPrice", "match3.coins.3*11.00");
    EXPECT_EQ(GoogleIAP::GetPriceByShopKey(Key::gold3), p == engine::PlatformKind::IPhone ? "12.00" : "$9.99");
  }
}

TEST_F(StoreBridgeTest, PriceMessagesKeepTheFirstPriceAndTellTheRowsListener) {
  // Has to come before Boot. The first price for a SKU wins, so prices sent by the store at its
  // start would make the 0.99 below a second price, and it would be dropped.
  platform::SimulatedStore::Get()->SetInstanceMissing(true);  // no prices from the store in this run
  Boot();
  std::vector<std::string> first, second, gold2, starter;
  GoogleIAP::AddPriceChange(Key::shop3, [&](const std::string& p) { first.push_back(p); });
  GoogleIAP::AddPriceChange(Key::shop3, [&](const std::string& p) { second.push_back(p); });  // replaces
  GoogleIAP::AddPriceChange(Key::gold2, [&](const std::string& p) { gold2.push_back(p); });

  EXPECT_EQ(GoogleIAP::GetPriceByShopKey(Key::shop3), "$9.99");  // the Price cell until a price comes
  Post("GoogleIAP", "JavaCallGetPrice", "match3.pack.master*0.99");
  EXPECT_EQ(GoogleIAP::GetPriceByShopKey(Key::shop3), "0.99");
  // The later price is logged and dropped: the map keeps 0.99, and the listener is not called
  // again, which is why second holds one entry.
  Post("GoogleIAP", "JavaCallGetPrice", "match3.pack.master*1.09");
  EXPECT_TRUE(Logged("a second price for match3.pack.master"));
  EXPECT_EQ(GoogleIAP::GetPriceBySKU("match3.pack.master"), "0.99");
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<std::string>{"0.99"});

  Post("GoogleIAP", "JavaCallGetPrice", "match3.coins.2");             // no star: nothing
  // The text is cut at the stars and the second piece is the price, so the trailing X has no
  // effect. The listener is found through either SKU column, whatever the platform, while the
  // price is stored under the SKU that was sent.
  Post("GoogleIAP", "JavaCallGetPrice", "match3.ios.coins.2*2.49*X");  // an iOS SKU finds its row too
  EXPECT_EQ(gold2, std::vector<std::string>{"2.49"});
  EXPECT_FALSE(GoogleIAP::dicPrice().count("match3.coins.2"));
  EXPECT_EQ(GoogleIAP::GetPriceBySKU("match3.ios.coins.2"), "2.49");
  // On Android the row shows its GoogleID's price, which has not come.
  EXPECT_EQ(GoogleIAP::GetPriceByShopKey(Key::gold2), "$4.99");
  Post("GoogleIAP", "JavaCallGetPrice", "nobody.sells.this*5");
  EXPECT_EQ(GoogleIAP::GetPriceBySKU("nobody.sells.this"), "5");
  // The lookup by SKU goes from a reported price to the Price cell of the row that has the SKU,
  // and then to an empty text. A reported price needs no row, as the line above shows.
  EXPECT_EQ(GoogleIAP::GetPriceBySKU("match3.coins.6"), "$99.99");
  EXPECT_EQ(GoogleIAP::GetPriceBySKU("unknown"), "");

  // A row whose window closed is not told, and its listener is gone.
  engine::GameObject& row = eng().CreateObject("ShopGold");
  engine::Component& rowComponent = row.AddComponent<engine::Component>();
  // The extra argument ties the listener to a component. Destroying its object before the message
  // comes must be enough to keep the callback from running.
  GoogleIAP::AddPriceChange(
      Key::shop1, [&](const std::string& p) { starter.push_back(p); }, rowComponent);
  eng().DestroyImmediate(row);
  Post("GoogleIAP", "JavaCallGetPrice", "match3.pack.starter*0.49");
  EXPECT_TRUE(starter.empty());
}

// The text of a cancel or failure message is not used: the result carries strPayingSKU, which Pay
// sets. It is empty before the first Pay, and a failure does not clear it.
TEST_F(StoreBridgeTest, AFailureOrCancelReportsThePayingSku) {
  Boot();
  Post("GoogleIAP", "JavaCallPayCanceled", "ignored");
  iap().Pay("match3.coins.4");
  Post("GoogleIAP", "JavaCallPayFailed", "ignored");
  const auto& r = android().PurchaseResults();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, AndroidManager::PurchaseResult::Kind::Fail);
  EXPECT_EQ(r[0].text, "");  // a cancel before any Pay of this run
  EXPECT_EQ(r[1].text, "match3.coins.4");
  EXPECT_EQ(iap().strPayingSKU, "match3.coins.4");
}

TEST_F(StoreBridgeTest, GetAndroidIdOffMobileIsTheEnginesIdUncached) {
  Boot(engine::PlatformKind::LinuxPlayer);
  // A copy, not a reference, so it can still be compared after Restart has ended the run it came
  // from.
  const auto id = iap().GetAndroidID();
  ASSERT_TRUE(id);
  EXPECT_EQ(id->size(), 32u);
  EXPECT_EQ(iap().GetAndroidID(), id);
  EXPECT_EQ(GoogleIAP::strAndroidID(), std::optional<std::string>(""));  // not cached
  Restart();
  EXPECT_EQ(platform::DeviceUniqueIdentifier(), *id);  // the device keeps its id
}

// The id has three states: nullopt is absent, an empty text is an answer with nothing in it, and
// anything else is an id. Absent and a real id are both kept for the run; only the empty text
// makes the next call ask the store again. Boot is left out because the test itself must choose
// whether the id is asked for before or after InitGoogleIAP makes the billing object.
TEST_F(StoreBridgeTest, OnMobileAnEarlyAbsentIdHoldsForTheRunAndAnEmptyOneAsksAgain) {
  // Asked before the billing object exists: absent, for the rest of the run.
  eng().app().platform = engine::PlatformKind::Android;
  GoogleIAP::Init();
  EXPECT_EQ(iap().GetAndroidID(), std::nullopt);
  iap().InitGoogleIAP({"match3.coins.1"}, false);
  EXPECT_EQ(iap().GetAndroidID(), std::nullopt);
  EXPECT_EQ(Count(store().Calls(), "GetAndroidID"), 0);

  Restart();
  eng().app().platform = engine::PlatformKind::Android;
  store().SetDeviceId("");
  GoogleIAP::Init();
  iap().InitGoogleIAP({"match3.coins.1"}, false);  // asks once
  EXPECT_EQ(iap().GetAndroidID(), std::optional<std::string>(""));
  store().SetDeviceId("7c1e");
  EXPECT_EQ(iap().GetAndroidID(), std::optional<std::string>("7c1e"));
  store().SetDeviceId("other");
  EXPECT_EQ(iap().GetAndroidID(), std::optional<std::string>("7c1e"));
  // The three: InitGoogleIAP got an empty text, the first GetAndroidID got it again, and the
  // second got 7c1e. The last call was answered from the cache, so "other" was never fetched.
  EXPECT_EQ(Count(store().Calls(), "GetAndroidID"), 3);
}

TEST_F(StoreBridgeTest, TheCountryIsStoredOnlyAsLettersAndOnlyWhileCityIsEmpty) {
  Boot();
  auto city = [] { return RecordManager::GetStringRecord(UserData::kUserDataTable, "city", ""); };
  EXPECT_EQ(city(), "US");  // from the store's start
  Post("GoogleIAP", "JavaCallGetCountry", "GB");
  EXPECT_EQ(city(), "US");

  // Two or three ASCII letters pass, and their case is kept. "é" takes two bytes in UTF-8, so a
  // check of the length alone would let it through.
  const std::pair<const char*, const char*> cases[] = {{"a/b", ""}, {"", ""},  {"U", ""},    {"ABCD", ""},
                                                       {"1A", ""},  {"é", ""}, {"de", "de"}, {"BRA", "BRA"}};
  for (const auto& [code, stored] : cases) {
    // Without this the country already stored would block the next one: "BRA" would find "de" in
    // place.
    RecordManager::RemoveRecord(UserData::kUserDataTable, "city");
    Post("GoogleIAP", "JavaCallGetCountry", code);
    EXPECT_EQ(city(), stored) << code;
  }
}

TEST_F(StoreBridgeTest, PaymentSdkCallbacksGoToTheirSlotsUnchanged) {
  Boot(engine::PlatformKind::WindowsEditor);
  CorvelGameSDKMgr& sdk = *CorvelGameSDKMgr::Instance();
  // Pairs each message name with the member it must reach, so a callback wired to the wrong slot
  // leaves got empty.
  const std::pair<const char*, CorvelGameSDKMgr::Slot CorvelGameSDKMgr::*> slots[] = {
      {"VerifyFinishCallBack", &CorvelGameSDKMgr::funVerifyFinishCallBack},
      {"VerifyFailCallBack", &CorvelGameSDKMgr::funVerifyFailCallBack},
      {"PayErrorCallback", &CorvelGameSDKMgr::funPayErrorCallback},
      {"PayFailureCallBack", &CorvelGameSDKMgr::funPayFailureCallBack},
      {"PaySuccessReport", &CorvelGameSDKMgr::funPaySuccessReport},
      {"CommodityPricesSave", &CorvelGameSDKMgr::funCommodityPricesSave},
      {"PaySuccessCallBack", &CorvelGameSDKMgr::funPaySuccessCallBack}};
  for (const auto& [method, slot] : slots) {
    Post("CorvelGameSDKMgr", method, "x y");  // an empty slot: only logged
    EXPECT_TRUE(Logged(std::string("CorvelGameSDKMgr::") + method)) << method;
    std::vector<std::string> got;
    sdk.*slot = [&](const std::string& t) { got.push_back(t); };
    Post("CorvelGameSDKMgr", method, "a*b|c");
    EXPECT_EQ(got, std::vector<std::string>{"a*b|c"}) << method;
    // The callback holds a reference to got, which ends with this pass, so the slot must be
    // emptied first.
    sdk.*slot = nullptr;
  }
  EXPECT_EQ(sdk.GetAndroidID(), std::optional<std::string>(""));
  // The platform is read at each call: the same run gives an empty text in the editor and, as
  // Android with no billing object made, an absent id.
  eng().app().platform = engine::PlatformKind::Android;
  EXPECT_EQ(sdk.GetAndroidID(), std::nullopt);
}

TEST_F(StoreBridgeTest, NoLogHoldsARecordOrASignature) {
  Boot();
  store().SetAnswerDelay(0);
  // Duplicate delivers one order twice and Forged delivers once, so results 0 and 1 are the first
  // payment and result 2 is the forged one.
  store().ScriptAnswers({platform::StoreAnswer::Duplicate, platform::StoreAnswer::Forged});
  CorvelGameSDKMgr::Instance()->Pay("match3.pack.super");
  Frames(3);
  CorvelGameSDKMgr::Instance()->Pay("match3.coins.5");
  Frames(3);
  const auto& results = android().PurchaseResults();
  ASSERT_EQ(results.size(), 3u);  // the duplicate twice, the forged one
  // A record sent where a price belongs is not logged either.
  Post("GoogleIAP", "JavaCallGetPrice", results[0].text);
  // The star makes this a well-formed price message with the record standing where the SKU
  // belongs; the next one puts a record in the price's place.
  Post("GoogleIAP", "JavaCallGetPrice", results[0].text + "*0.99");
  Post("GoogleIAP", "JavaCallGetPrice", "match3.coins.1*" + results[2].text);
  auto forged = platform::PurchaseRecord::Parse(results[2].text);
  ASSERT_TRUE(forged);
  for (const auto& r : results) {
    ASSERT_EQ(r.kind, AndroidManager::PurchaseResult::Kind::Success);
    auto record = platform::PurchaseRecord::Parse(r.text);
    ASSERT_TRUE(record);
    for (const auto& line : logs()) {
      // An empty signature would be found at position 0 of every line, so this also fails for a
      // record that carries none.
      EXPECT_EQ(line.message.find(record->signature), std::string::npos) << line.message;
      // An order id shows only where a purchase is refused.
      if (!line.message.starts_with("purchase refused, order " + forged->orderId + ":")) {
        EXPECT_EQ(line.message.find(record->orderId), std::string::npos) << line.message;
      }
    }
  }
  EXPECT_TRUE(ReadSignedPurchase(results[0].text));
  EXPECT_FALSE(ReadSignedPurchase(results[2].text));
  EXPECT_TRUE(Logged("AndroidManager::onPurchaseSuccess(): match3.pack.super"));
}

// The player's settings file can be edited: a key planted there must not let the player's own records pass.
TEST_F(StoreBridgeTest, TheStoresPublicKeyIsTheBuildsNotTheSettings) {
  Boot();
  store().SetAnswerDelay(0);
  store().DeliverRecord("match3.coins.1");
  Frames(1);
  // Copied now, because back() will be the newer record after the next delivery.
  const std::string record = android().PurchaseResults().back().text;
  EXPECT_EQ(StorePublicKey(), kDefaultStorePublicKey);
  EXPECT_TRUE(ReadSignedPurchase(record));

  platform::ed25519::Seed player{};
  player[3] = 1;
  // The planted key matches the seed the store signs with from here on, so the new record would
  // pass if the settings were consulted. It must fail, and the earlier record must still pass.
  eng().settings().SetString("StorePublicKey", platform::ed25519::PublicKeyBase64(player));
  store().SetSigningSeed(player);
  store().DeliverRecord("match3.coins.1");
  Frames(1);
  EXPECT_FALSE(ReadSignedPurchase(android().PurchaseResults().back().text));
  EXPECT_TRUE(ReadSignedPurchase(record));

  // A build for another store is given its key in code.
  SetStorePublicKey(platform::ed25519::PublicKeyBase64(player));
  // The verdicts swap: one key is in force at a time, and records signed for the former key no
  // longer pass.
  EXPECT_TRUE(ReadSignedPurchase(android().PurchaseResults().back().text));
  EXPECT_FALSE(ReadSignedPurchase(record));
}

}  // namespace
