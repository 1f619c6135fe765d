#pragma once
// The bridge to the app's Android layer: its start-up (the purchase set-up on Android, the open-game line,
// the launch-day routine), the cloud app core's analytics events with their local cache and replay, the
// launch-day records and their first-week events, the local-time helpers, the toast and the hand-off of
// analytics log lines.
//
// Events: a once-event goes out at most once per install ("UserData"/<name> false once sent), a normal event
// every time. While the core is not ready or the device is offline an event is counted in the settings store
// under its name; SendEventQueue replays the counts of two fixed lists when the core becomes ready.
//
// Purchases (AndroidManagerPurchase.cpp). Pay starts a payment; every success, whatever its route, brings
// onPurchaseSuccess the store's signed record, which is:
//   1. verified: it parses, carries the store's signature, is purchased, has an order id, and its SKU names a
//      shop row (IosID on iOS, GoogleID elsewhere); else it is refused (logged by order id), neither credited
//      nor acknowledged;
//   2. credited once: an order id already in the ledger (record table "PurchaseOrders") credits nothing;
//      otherwise the totals, advert removal, unlimited time, boosters and coins (for the piggy bank its saved
//      coins, the bank emptied and locked) and the ledger entry are saved as one group of the record store, so
//      that a kill leaves all of it or none;
//   3. shown: the purchase and goods lines, the first-purchase events and the windows; on the map the coins
//      fly in without being added again;
//   4. acknowledged to the store by its order id (a ledgered order only this), once the group is on disk.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Messages.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/sdk/ShopType.h"

namespace platform {
class Activity;
}

// A false-to-true flag that a worker thread may set; copies share one value, so a worker can hold one after
// its component is gone.
class ReadyFlag {
 public:
  explicit operator bool() const { return value_->load(std::memory_order_acquire); }
  void Set() const { value_->store(true, std::memory_order_release); }

 private:
  std::shared_ptr<std::atomic<bool>> value_ = std::make_shared<std::atomic<bool>>(false);
};

class AndroidManager : public engine::Component, public engine::MessageReceiver {
 public:
  static AndroidManager* Instance();

  static constexpr std::array<std::string_view, 20> strFirebaseEventOnce = {
      "OpenDay1",       "OpenDay2",       "OpenDay3",       "OpenDay4",        "OpenDay5",
      "OpenDay6",       "OpenDay7",       "SignIn_1",       "SignIn_2",        "SignIn_3",
      "SignIn_4",       "SignIn_5",       "SignIn_6",       "SignIn_7",        "Reward_Viedo_1",
      "Reward_Viedo_3", "Reward_Viedo_5", "Reward_Viedo_7", "Reward_Viedo_10", "Reward_Viedo_20"};
  static constexpr std::array<std::string_view, 14> strFirebaseEventNormal = {
      "IAP_Shop_Walk", "IAP_User_Potential", "IAP_20",    "IAP_20_50", "IAP_50",    "Level_10",  "Level_15",
      "Level_20",      "Level_50",           "Level_100", "Level_150", "Level_200", "Level_250", "Level_300"};
  static constexpr std::string_view kAdjustEventTable = "AdjustEvent";

  // The cloud app core is ready. Set by the advert start-up and the database client when the core reports
  // its dependencies available (from the check's worker thread); never set back.
  ReadyFlag bFirebaseCheckDependenciesFinish;

  // --- events ---
  void SendFirebaseEventOnce(const std::string& e);
  void SendFirebaseEventNormal(const std::string& e);
  // Replays the cached counts: the once list, then the normal list, 0.5 s between sends.
  engine::Sequence SendEventQueue();
  // The launch-day routine.
  engine::Sequence dealyUpLog();

  // Hands one analytics line to the payment SDK's cloud-log hook.
  void UpdataALY(const std::string& log);
  void ShowToast(const std::string& str);
  // The current activity of the engine's Android player; null off Android.
  static platform::Activity* GetAndroid();

  // --- time helpers (local clock, no time-zone conversion) ---
  static std::string GetTimeStamp();
  static int32_t GetNowTime();
  static std::string GetTimeyyyyMMddBySecond(int64_t s);
  static std::string GetNowTime_Day();

  // --- purchases ---
  static constexpr std::string_view kPurchaseOrdersTable = "PurchaseOrders";
  static constexpr double kPayEndSeconds = 2;

  // The origin of the latest Pay; it only picks how bought coins are shown.
  ShopType type = ShopType::MainShop;
  // Starts a payment of `skuid`: through the store on Android, through IOSManager on iOS. Elsewhere a
  // developer build simulates it (PayEnd); a release build refuses it (logged).
  void Pay(const std::string& skuid, ShopType type);
  // A developer build's simulated payment: after 2 s of game time, a record signed by the store stand-in.
  engine::Sequence PayEnd(std::string skuid);
  void onPurchaseSuccess(const std::string& record);
  void onPurchaseFail(const std::string& sku);
  void onPurchaseError(const std::string& sku);
  // Every result received, in arrival order (nothing of a record is logged).
  struct PurchaseResult {
    enum class Kind { Success, Fail, Error } kind;
    std::string text;  // the signed record for a success, the SKU otherwise
  };
  const std::vector<PurchaseResult>& PurchaseResults() const { return results_; }

  bool OnMessage(const std::string& method, const std::string& argument) override;
  void OnCreate() override;
  void OnStart() override;
  void OnAppFocus(bool focused) override;
  bool WantsUpdate() const override { return false; }

 private:
  // Both answer whether the event was counted in the cache (rather than sent or dropped).
  bool OnceEvent(const std::string& e);
  bool NormalEvent(const std::string& e);
  bool Ready() const;
  void PurchaseSetUp();
  // Pay's branch on a platform with no store: starts PayEnd in a developer build; false in a release build.
  bool StartPayEnd(const std::string& skuid);
  void StartLaunchDay();

  std::vector<PurchaseResult> results_;
  engine::SequenceHandle launchDay_;
};
