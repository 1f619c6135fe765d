#pragma once
// The store-billing bridge: the game's side of the payment SDK's billing object in the Android layer. It
// starts billing with the SKUs, pays, asks for unfinished purchases and the device id, and takes the layer's
// messages (purchase results, store prices, the country). Off Android the calls out do nothing.
//
// A purchase message carries the store's signed record, not a bare SKU; the record is handed on unread and
// never logged (at most its SKU is). The game acknowledges a purchase it has taken with ConsumePurchase.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/Object.h"
#include "game/gamedata/tables/DataConfigGameShop.h"

namespace platform {
class SimulatedStore;
}

class GoogleIAP : public engine::Component, public engine::MessageReceiver {
 public:
  using PriceListener = std::function<void(const std::string& price)>;

  static GoogleIAP* Instance();
  // Load-time hook: the kept object "GoogleIAP" with the component.
  static void Init();

  // The billing object; null until InitGoogleIAP has found it on Android. It is an engine service and
  // lives as long as the engine.
  platform::SimulatedStore* JavaPurchase = nullptr;
  // The SKU of the latest Pay of this run.
  std::string strPayingSKU;

  void InitGoogleIAP(const std::vector<std::string>& strArrPurchaseID, bool bIsDebug);
  // The device id: cached once asked on a mobile platform; nullopt is the absent value (no id), which is
  // cached too, unlike empty text.
  std::optional<std::string> GetAndroidID();
  void Pay(const std::string& strSKU);
  void JavaCallQueryPurchases();
  // Acknowledges a purchase the game has taken, by its record's order id; the store then stops sending it.
  void ConsumePurchase(const std::string& orderId);

  // Replaces row k's listener. A listener given with its row is dropped once that row is destroyed, so a
  // late price never reaches a closed window's row.
  static void AddPriceChange(ConfigGameShopKey k, PriceListener fun);
  static void AddPriceChange(ConfigGameShopKey k, PriceListener fun, const engine::Component& row);
  // The store's price of row k on Android (by GoogleID) or iOS (by IosID), else the row's Price cell.
  static std::string GetPriceByShopKey(ConfigGameShopKey k);
  // The cached store price of a SKU, else the Price cell of the first row with that GoogleID or IosID, else "".
  static std::string GetPriceBySKU(const std::string& sku);

  // The store prices by SKU: the first price of a SKU holds for the run.
  static const std::map<std::string, std::string>& dicPrice();
  // The cached device id ("" until asked; nullopt once absent).
  static const std::optional<std::string>& strAndroidID();

  // --- messages from the Android layer ---
  void JavaCallPaySuccess(const std::string& text);
  void JavaCallPayFailed(const std::string& text);
  void JavaCallPayCanceled(const std::string& text);
  void JavaCallConsumePurchase(const std::string& record);
  void JavaCallVerifityPurchase(const std::string& text);
  void JavaCallGetCountry(const std::string& code);
  void JavaCallGetPrice(const std::string& text);
  bool OnMessage(const std::string& method, const std::string& argument) override;

  void OnCreate() override;
  void OnAppFocus(bool focused) override;
  bool WantsUpdate() const override { return false; }
};
