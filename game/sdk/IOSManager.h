#pragma once
// The bridge to the app's iOS layer: the pending iOS payment and the messages of the native side to the
// object "IOSManager". A success or restore brings the store's signed record, which goes to
// AndroidManager::onPurchaseSuccess (the fulfilment verifies it and credits an order once).

#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/Object.h"

class IOSManager : public engine::Component, public engine::MessageReceiver {
 public:
  static IOSManager* Instance();
  // Read by the analytics line suffix; nothing sets it.
  static constexpr bool bUmengIsInit = false;

  std::string playSkuID;  // the SKU of the pending payment
  bool isPay = false;     // an iOS payment is pending
  std::vector<std::string> productInfo;

  // Ignored while a payment is pending; else keeps the SKU and marks it pending. Sends nothing.
  void Pay(const std::string& skuID);

  // --- messages from the native side ---
  void BuyProcuctSucessCallBack(const std::string& record);
  void BuyProcuctFailedCallBack(const std::string& text);
  void Restore(const std::string& record);
  void ShowProductList(const std::string& text) { productInfo.push_back(text); }
  void IOSToU(const std::string& text);
  void ProvideContent(const std::string& text);
  void OCCallIDFA(const std::string& text);
  void BuyProcuctPurchasingCallBack(const std::string&) {}
  void PaySuccessReport(const std::string&) {}
  bool OnMessage(const std::string& method, const std::string& argument) override;

  // The iOS layer has none of these yet.
  void RequestRestore() {}
  void RequstALLProductInfo() {}
  // Sends the player to the store's review page.
  void GoToCommnet() {}
  void InitUmeng() {}
  bool IsProductVailable() { return false; }

  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};
