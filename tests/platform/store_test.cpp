/*
 * Tests the simulated store, the signed purchase records, Base64 and the cloud core's dependency
 * check. Calls on the billing object lead to messages that reach named engine objects in a later
 * frame; an Inbox on each object adds them to one vector, which the tests read. The order is
 * TestFun(), Instance(), InitIAP(), then purchases, with frames run before each check. Purchases
 * that are not acknowledged are kept in a file, so they outlive a restart. The dependency check
 * answers on a worker thread instead, so its tests wait in real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Messages.h"
#include "platform/CloudAppCore.h"
#include "platform/NativeBridge.h"
#include "platform/PurchaseRecord.h"
#include "platform/SimulatedStore.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::PurchaseRecord;
using platform::SimulatedStore;
using platform::StoreAnswer;

struct Message {
  std::string object, method, argument;
};

// Takes every message for the objects the store talks to.
class Inbox : public engine::Component, public engine::MessageReceiver {
 public:
  // Has to be set before a frame delivers a message, because OnMessage() uses it without a check.
  std::vector<Message>* out = nullptr;
  bool OnMessage(const std::string& method, const std::string& argument) override {
    out->push_back({gameObject().name(), method, argument});
    return true;
  }
};

class SimulatedStoreTest : public testsupport::EngineFixture {
 protected:
  // The base constructor has already built the engine, so the receivers can be created here.
  SimulatedStoreTest() { Attach(); }
  // Hides the base fixture's private Attach(), which builds the engine. This one only adds the
  // receivers, and must run again for each new engine because the objects go with the old one.
  void Attach() {
    for (const char* name : {"GoogleIAP", "CorvelGameSDKMgr", "IOSManager"})
      eng().CreateObject(name).AddComponent<Inbox>().out = &got;
  }
  // A plain Restart() would leave nobody to receive the store's messages. Messages already in got
  // stay until Started() clears them.
  void RestartStore() {
    Restart();
    Attach();
  }
  SimulatedStore& store() { return *SimulatedStore::Get(); }
  // The billing object after the class's set-up, started with every catalogue SKU.
  SimulatedStore& Started() {
    // Instance() gives null until this has been called.
    store().TestFun();
    SimulatedStore* billing = store().Instance();
    EXPECT_NE(billing, nullptr);
    std::vector<std::string> skus;
    for (const auto& [sku, price] : store().Catalogue()) skus.push_back(sku);
    billing->InitIAP(&platform::NativeBridge::Get()->currentActivity(), skus, false);
    // InitIAP() sends the prices, the country and any purchases still open. They arrive in this
    // frame and are cleared, so a test sees only the messages it causes itself.
    Frames(1);
    got.clear();
    return *billing;
  }
  // Gives "object.method" in order of arrival, so one comparison checks receiver, method and order
  // together.
  std::vector<std::string> Methods() const {
    std::vector<std::string> m;
    for (const Message& x : got) m.push_back(x.object + "." + x.method);
    return m;
  }
  std::vector<Message> got;
};

TEST_F(SimulatedStoreTest, TheBillingObjectExistsAfterTheClassSetUpOnAndroidOnly) {
  EXPECT_EQ(store().Instance(), nullptr);
  store().TestFun();
  EXPECT_EQ(store().Instance(), &store());
  // Makes the object disappear again even though the set-up has run.
  store().SetInstanceMissing(true);
  EXPECT_EQ(store().Instance(), nullptr);
  // The call log includes Instance() calls that gave null: one before TestFun() and two after it.
  EXPECT_EQ(store().Calls(), (std::vector<std::string>{"Instance", "TestFun", "Instance", "Instance"}));
  eng().app().platform = engine::PlatformKind::IPhone;
  EXPECT_EQ(SimulatedStore::Get(), nullptr);
}

TEST_F(SimulatedStoreTest, InitIapSendsThePricesOfTheGivenSkusThenTheCountry) {
  store().TestFun();
  // "not.sold" is not in the catalogue and gets no message, so three SKUs give two prices, and the
  // country makes three messages. A price message joins SKU and price with '*'.
  store().Instance()->InitIAP(&platform::NativeBridge::Get()->currentActivity(),
                              {"match3.coins.2", "not.sold", "match3.pack.starter"}, true);
  EXPECT_TRUE(got.empty());  // messages arrive between frames
  Frames(1);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].argument, "match3.coins.2*$4.99");
  EXPECT_EQ(got[1].argument, "match3.pack.starter*$0.99");
  EXPECT_EQ(got[2].method, "JavaCallGetCountry");
  EXPECT_EQ(got[2].argument, "US");
  ASSERT_TRUE(store().LastInit());
  EXPECT_TRUE(store().LastInit()->withCurrentActivity);
  EXPECT_TRUE(store().LastInit()->debug);
}

TEST_F(SimulatedStoreTest, EachPayTakesTheNextScriptedAnswerAfterTheDelay) {
  struct Case {
    StoreAnswer answer;
    std::vector<std::string> methods;
    bool kept;  // an unacknowledged purchase afterwards
  };
  // Pending sends nothing yet is kept. Duplicate sends two messages for a single kept purchase.
  // Forged looks like a success to the receiver but leaves nothing to acknowledge.
  const Case cases[] = {
      {StoreAnswer::Success, {"GoogleIAP.JavaCallConsumePurchase"}, true},
      {StoreAnswer::Cancel, {"GoogleIAP.JavaCallPayCanceled"}, false},
      {StoreAnswer::Failure, {"GoogleIAP.JavaCallPayFailed"}, false},
      {StoreAnswer::Error, {"CorvelGameSDKMgr.PayErrorCallback"}, false},
      {StoreAnswer::Pending, {}, true},
      {StoreAnswer::Duplicate, {"GoogleIAP.JavaCallConsumePurchase", "CorvelGameSDKMgr.PaySuccessCallBack"}, true},
      {StoreAnswer::Forged, {"GoogleIAP.JavaCallConsumePurchase"}, false},
  };
  for (const Case& c : cases) {
    // A new engine on the same folder: the messages start afresh, but the purchase file carries
    // over. When the Duplicate case begins, Success and Pending have left two open purchases, and
    // it makes them three.
    RestartStore();
    SimulatedStore& billing = Started();
    billing.SetAnswerDelay(0.5);
    billing.ScriptAnswers({c.answer});
    const size_t before = billing.Unacknowledged().size();  // the earlier cases' purchases stay open
    billing.Pay("match3.coins.1");
    // 0.4 s is short of the 0.5 s delay; the 0.2 s that follow bring the total to 0.6 s, past it.
    Seconds(0.4);
    EXPECT_TRUE(got.empty());
    Seconds(0.2);
    EXPECT_EQ(Methods(), c.methods) << static_cast<int>(c.answer);
    EXPECT_EQ(billing.Unacknowledged().size(), before + (c.kept ? 1u : 0u)) << static_cast<int>(c.answer);
  }
}

TEST_F(SimulatedStoreTest, RecordsCarryTheStoresSignatureAndComeAgainUntilAcknowledged) {
  SimulatedStore& billing = Started();
  billing.SetAnswerDelay(0);
  // The first Pay() below uses up Duplicate, the second one Forged.
  billing.ScriptAnswers({StoreAnswer::Duplicate, StoreAnswer::Forged});
  billing.Pay("match3.pack.mega");
  Frames(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].argument, got[1].argument);  // one purchase reported twice
  auto record = PurchaseRecord::Parse(got[0].argument);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->sku, "match3.pack.mega");
  EXPECT_EQ(record->state, "purchased");
  EXPECT_EQ(record->time, eng().clock().UtcSeconds());
  EXPECT_TRUE(record->VerifySignature(billing.PublicKey()));

  got.clear();
  billing.Pay("match3.coins.1");
  Frames(2);
  ASSERT_EQ(got.size(), 1u);
  auto forged = PurchaseRecord::Parse(got[0].argument);
  // A forged record is well formed and parses; only the signature check tells it from a real one.
  ASSERT_TRUE(forged);
  EXPECT_FALSE(forged->VerifySignature(billing.PublicKey()));

  // The genuine one comes again after a restart and each query, until its order id is acknowledged.
  RestartStore();
  SimulatedStore& again = Started();  // InitIAP delivered it
  // Only the genuine purchase is open, since the forged one was never kept.
  ASSERT_EQ(again.Unacknowledged().size(), 1u);
  again.QueryPurchases();
  Frames(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(PurchaseRecord::Parse(got[0].argument)->orderId, record->orderId);
  // Acknowledging goes by order id, not by SKU.
  again.ConsumePurchase(record->orderId);
  got.clear();
  again.QueryPurchases();
  Frames(1);
  EXPECT_TRUE(got.empty());
  // The purchase file holds no signature.
  std::ifstream file(std::filesystem::path(eng().storage().persistentDataPath()) / SimulatedStore::kFileName);
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(text.find("signature"), std::string::npos);
}

TEST_F(SimulatedStoreTest, APendingPurchaseIsDeliveredAtTheNextQuery) {
  SimulatedStore& billing = Started();
  billing.SetAnswerDelay(0);
  billing.ScriptAnswers({StoreAnswer::Pending});
  billing.Pay("match3.coins.3");
  Frames(3);
  EXPECT_TRUE(got.empty());
  // Waiting alone does not complete a pending purchase; the query does, and the record it delivers
  // says "purchased" and is signed.
  billing.QueryPurchases();
  Frames(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(PurchaseRecord::Parse(got[0].argument)->state, "purchased");
  EXPECT_TRUE(PurchaseRecord::Parse(got[0].argument)->VerifySignature(billing.PublicKey()));
}

TEST_F(SimulatedStoreTest, APayWhileOneIsOpenOrForAnUnknownProductFails) {
  SimulatedStore& billing = Started();
  // The long delay keeps the first purchase open while the next two are tried.
  billing.SetAnswerDelay(1);
  billing.Pay("match3.coins.1");
  billing.Pay("match3.coins.2");
  billing.Pay("no.such.product");
  // Refusals do not wait for the answer delay: both arrive in the next frame, ahead of the first
  // purchase's answer.
  Frames(1);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"GoogleIAP.JavaCallPayFailed", "GoogleIAP.JavaCallPayFailed"}));
  // The refused calls leave the open purchase alone, so its record still comes, as the third
  // message.
  Seconds(1.1);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(PurchaseRecord::Parse(got[2].argument)->sku, "match3.coins.1");
}

TEST_F(SimulatedStoreTest, ATestCanDeliverAnySkuAndSpeakForTheIosSide) {
  SimulatedStore& billing = Started();
  // Unlike Pay(), this takes a SKU outside the catalogue and still signs the record.
  billing.DeliverRecord("unknown.sku");
  billing.SendToIOSManager("BuyProcuctSucessCallBack", "x");
  Frames(1);
  EXPECT_EQ(Methods(),
            (std::vector<std::string>{"GoogleIAP.JavaCallConsumePurchase", "IOSManager.BuyProcuctSucessCallBack"}));
  EXPECT_TRUE(PurchaseRecord::Parse(got[0].argument)->VerifySignature(billing.PublicKey()));
}

TEST_F(SimulatedStoreTest, AnUnreadablePurchaseFileIsMovedAside) {
  const auto file = std::filesystem::path(eng().storage().persistentDataPath()) / SimulatedStore::kFileName;
  // The folder may not exist yet, and the file has to be there before the store is first used.
  std::filesystem::create_directories(file.parent_path());
  // This is valid JSON of the wrong shape: the order id is a number and the other fields are
  // absent.
  std::ofstream(file) << "{\"purchases\": [{\"orderId\": 1}]}";
  EXPECT_TRUE(store().Unacknowledged().empty());
  EXPECT_TRUE(Logged("unreadable purchase file moved aside"));
  auto aside = file;
  // The += operator on a path appends to the file name, where / would add a new path component.
  aside += ".broken";
  EXPECT_TRUE(std::filesystem::exists(aside));
}

TEST(PurchaseRecordTest, AChangedFieldOrAnotherKeyBreaksTheSignature) {
  // A fixed seed gives the same key pair on each run; changing its first byte from 7 to 8 further
  // down gives another pair.
  platform::ed25519::Seed seed{};
  seed[0] = 7;
  PurchaseRecord r{"SIM-1", "match3.coins.1", 1767268800, "purchased", {}};
  // The signature covers SignedText(), not the JSON, so it can be filled in afterwards and has to
  // survive the trip through ToJson() and Parse().
  r.signature = platform::ed25519::SignBase64(seed, r.SignedText());
  const std::string key = platform::ed25519::PublicKeyBase64(seed);
  auto parsed = PurchaseRecord::Parse(r.ToJson());
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->VerifySignature(key));

  // Edits a fresh copy each time, so each check breaks one field alone while the key stays right.
  auto changed = [&](auto edit) {
    PurchaseRecord c = *parsed;
    edit(c);
    return c.VerifySignature(key);
  };
  EXPECT_FALSE(changed([](PurchaseRecord& c) { c.sku = "match3.coins.6"; }));
  EXPECT_FALSE(changed([](PurchaseRecord& c) { c.orderId = "SIM-2"; }));
  EXPECT_FALSE(changed([](PurchaseRecord& c) { c.time += 1; }));
  EXPECT_FALSE(changed([](PurchaseRecord& c) { c.state = "pending"; }));
  EXPECT_FALSE(changed([](PurchaseRecord& c) { c.signature = "junk"; }));
  seed[0] = 8;
  EXPECT_FALSE(parsed->VerifySignature(platform::ed25519::PublicKeyBase64(seed)));
  // A malformed key gives false, just as a wrong one does.
  EXPECT_FALSE(parsed->VerifySignature("not base64!"));

  // Empty text, text that is not JSON, an array, a record without a time and a time given as a
  // string: each gives an empty result.
  for (const char* bad : {"", "not json", "[]", R"({"orderId":"a","sku":"b","state":"c","signature":"d"})",
                          R"({"orderId":"a","sku":"b","time":"1","state":"c","signature":"d"})"})
    EXPECT_FALSE(PurchaseRecord::Parse(bad)) << bad;
}

TEST(Base64Test, RoundTripsAndRefusesMalformedText) {
  // Lengths 0 to 4 cover each padding: "f" becomes "Zg==", "fo" "Zm8=" and "foo" "Zm9v". The last
  // string gives its length because it starts with a zero byte, which would otherwise end it at
  // once.
  for (const std::string& s : std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x10", 3)})
    EXPECT_EQ(platform::DecodeBase64(platform::EncodeBase64(s)), s);
  // In order: a length that is no multiple of four, a stray character, padding in the middle, data
  // after padding, and padding alone.
  for (const char* bad : {"Zm9", "Zm9v!", "Z=9v", "Zg=a", "===="}) EXPECT_FALSE(platform::DecodeBase64(bad)) << bad;
}

class CloudAppCoreTest : public testsupport::EngineFixture {};

TEST_F(CloudAppCoreTest, TheCheckAnswersOnAWorkerThreadAfterTheDelay) {
  auto& core = platform::CloudAppCore::Get();
  core.SetCheckDelay(std::chrono::milliseconds(20));
  core.SetDependencyStatus(platform::DependencyStatus::UnavailableMissing);
  // Shared ownership keeps this alive for the callback even if the test stops waiting first. A
  // status of -1 means no answer yet.
  struct Shared {
    std::atomic<int> status{-1};
    std::atomic<bool> otherThread{false};
  };
  auto shared = std::make_shared<Shared>();
  const auto main = std::this_thread::get_id();
  const auto start = std::chrono::steady_clock::now();
  core.CheckAndFixDependenciesAsync([shared, main](platform::DependencyStatus s) {
    // Stored before status, because the loop below waits on status alone and this must be set by
    // the time it ends.
    shared->otherThread = std::this_thread::get_id() != main;
    shared->status = static_cast<int>(s);
  });
  while (shared->status < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The start was taken before the call, so a slow machine can only lengthen the measured time and
  // not fail this check.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  EXPECT_EQ(shared->status, static_cast<int>(platform::DependencyStatus::UnavailableMissing));
  EXPECT_TRUE(shared->otherThread);
  EXPECT_EQ(core.CheckCount(), 1);

  core.LogEvent("OpenDay1");
  core.LogEvent("IAP_50");
  EXPECT_EQ(core.Events(), (std::vector<std::string>{"OpenDay1", "IAP_50"}));
}

TEST_F(CloudAppCoreTest, AnAnswerStillDueWhenTheEngineGoesIsNeverGiven) {
  auto called = std::make_shared<std::atomic<bool>>(false);
  // The delay is far longer than the 10 s allowed below, so a Restart() that waited for the
  // worker's answer would fail the test.
  platform::CloudAppCore::Get().SetCheckDelay(std::chrono::seconds(30));
  platform::CloudAppCore::Get().CheckAndFixDependenciesAsync([called](platform::DependencyStatus) { *called = true; });
  const auto start = std::chrono::steady_clock::now();
  Restart();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // no wait for the delay
  EXPECT_FALSE(*called);
}

}  // namespace
