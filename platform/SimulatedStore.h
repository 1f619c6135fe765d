#pragma once
// Stand-in for the payment SDK's billing class on the Android side ("com.corvelgame.corvelgamesdk.GoogleIAP")
// and its billing object. It exists while the app runs on Android (Get is null elsewhere), sells the products
// of a catalogue (the asset "Config/StoreCatalogue": the store's country and a price text per SKU) and
// answers through engine messages to the objects "GoogleIAP" and "CorvelGameSDKMgr", as the real layer does.
//
// What passes:
//   TestFun            the class's static set-up; the static field Instance is null until it has run
//   InitIAP            sends "JavaCallGetPrice" ("<sku>*<price>") for every SKU it was given that the catalogue
//                      sells, then "JavaCallGetCountry" with the country, then every unacknowledged purchase
//   Pay                takes the next scripted answer (success by default) and gives it after the answer delay;
//                      a SKU the catalogue does not sell, or a Pay while another is open, fails at once
//   QueryPurchases     sends every unacknowledged purchase again (a pending one is completed first)
//   GetAndroidID       the device id (null when the device has none)
//   ConsumePurchase    the game's acknowledgement of an order id: the purchase is done and never sent again
// A purchase is delivered as its signed record (PurchaseRecord) in place of the bare SKU, through
// "JavaCallConsumePurchase" (and "PaySuccessCallBack" as well for a duplicate). Unacknowledged purchases are
// kept in the private file "SimulatedStore.json" (without signatures; a record is signed when it is sent), so
// they come again on the next run. The signing key is the stand-in's own and never leaves it.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "platform/NativeBridge.h"
#include "platform/PurchaseRecord.h"

namespace platform {

enum class StoreAnswer {
  Success,    // JavaCallConsumePurchase with the record
  Cancel,     // JavaCallPayCanceled
  Failure,    // JavaCallPayFailed
  Error,      // PayErrorCallback with the SKU, to "CorvelGameSDKMgr"
  Pending,    // nothing now; the purchase completes and is delivered at the next QueryPurchases or InitIAP
  Duplicate,  // a success reported twice: JavaCallConsumePurchase and PaySuccessCallBack with one record
  Forged,     // JavaCallConsumePurchase with a record whose signature is not the store's
};
// "success", "cancel", "failure", "error", "pending", "duplicate", "forged".
std::optional<StoreAnswer> StoreAnswerFromName(std::string_view name);

class SimulatedStore : public engine::EngineSystem {
 public:
  static constexpr std::string_view kJavaClass = "com.corvelgame.corvelgamesdk.GoogleIAP";
  static constexpr std::string_view kCatalogueAsset = "Config/StoreCatalogue";
  static constexpr const char* kFileName = "SimulatedStore.json";

  explicit SimulatedStore(engine::Engine& eng);
  // The current engine's store class, or null when the app does not run on Android.
  static SimulatedStore* Get();

  // --- the Java class ---
  void TestFun();
  // The static field "Instance": the billing object, or null.
  SimulatedStore* Instance();

  // --- the billing object ---
  void InitIAP(const Activity* activity, const std::vector<std::string>& skus, bool debug);
  void Pay(const std::string& sku);
  void QueryPurchases();
  std::optional<std::string> GetAndroidID();
  void ConsumePurchase(const std::string& orderId);

  void OnPhase(engine::FramePhase phase) override;

  // --- simulation ---
  // Appends answers for the coming Pay calls.
  void ScriptAnswers(const std::vector<StoreAnswer>& answers);
  // Real seconds between a Pay and its answer (default 1).
  void SetAnswerDelay(double seconds) { answerDelay_ = seconds; }
  // Instance stays null even after TestFun (the layer without its billing object).
  void SetInstanceMissing(bool missing) { instanceMissing_ = missing; }
  void SetDeviceId(std::optional<std::string> id) { deviceId_ = std::move(id); }
  void SetCountry(std::string code) { country_ = std::move(code); }
  // Signs with another key from now on (the public key then differs from the game's default).
  void SetSigningSeed(const ed25519::Seed& seed) { seed_ = seed; }
  std::string PublicKey() const { return ed25519::PublicKeyBase64(seed_); }
  // A genuine purchase of any SKU (sold or not), made outside the game: kept and delivered at once.
  void DeliverRecord(const std::string& sku);
  // A purchase of a platform with no store (a developer run's simulated payment): signed like the store's
  // records with a fresh order id, but neither kept nor sent.
  std::string SignedRecordWithoutStore(const std::string& sku);
  // A message of the native iOS side to the object "IOSManager".
  void SendToIOSManager(const std::string& method, const std::string& text);
  // Called with the method and the SKU concerned (empty when none) of every message the store sends.
  void SetMessageObserver(std::function<void(const std::string& method, const std::string& sku)> observer) {
    observer_ = std::move(observer);
  }

  // --- inspection ---
  // Every call of the class and the object, in order: "TestFun", "Instance", "InitIAP", "Pay <sku>",
  // "QueryPurchases", "GetAndroidID", "ConsumePurchase <order id>".
  const std::vector<std::string>& Calls() const { return calls_; }
  struct InitCall {
    bool withCurrentActivity = false;
    std::vector<std::string> skus;
    bool debug = false;
  };
  const std::optional<InitCall>& LastInit() const { return lastInit_; }
  // Purchases not acknowledged yet, oldest first (unsigned).
  const std::vector<PurchaseRecord>& Unacknowledged() const { return open_; }
  const std::map<std::string, std::string>& Catalogue() const { return prices_; }
  const std::string& Country() const { return country_; }

 private:
  struct OpenPay {
    std::string sku;
    StoreAnswer answer;
    double dueAt;
  };
  void LoadCatalogue();
  void Load();
  void Save();
  void Send(const std::string& object, const std::string& method, const std::string& argument, const std::string& sku);
  void Answer(const OpenPay& pay);
  PurchaseRecord NewPurchase(const std::string& sku, std::string state);
  std::string Signed(PurchaseRecord record) const;
  void DeliverOpen();

  engine::Engine& eng_;
  bool testFunRan_ = false;
  bool instanceMissing_ = false;
  std::optional<std::string> deviceId_ = "5f3a9c2e71d04b86";
  std::string country_;
  std::map<std::string, std::string> prices_;
  std::vector<std::string> catalogueOrder_;
  ed25519::Seed seed_;
  double answerDelay_ = 1.0;
  std::deque<StoreAnswer> script_;
  std::optional<OpenPay> paying_;
  std::vector<PurchaseRecord> open_;
  int64_t nextOrder_ = 1;
  std::vector<std::string> calls_;
  std::optional<InitCall> lastInit_;
  std::function<void(const std::string&, const std::string&)> observer_;
};

}  // namespace platform
