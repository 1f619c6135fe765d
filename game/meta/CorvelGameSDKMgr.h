#pragma once
// The publisher's payment SDK wrapper: starts billing and pays through GoogleIAP, hands each of the SDK's
// callbacks to a slot the purchase flow fills, and carries the two cloud-log hooks through which analytics
// log lines leave the game. A callback is logged with its name and at most a SKU, never a record.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/Object.h"

class CorvelGameSDKMgr : public engine::Component, public engine::MessageReceiver {
 public:
  using Slot = std::function<void(const std::string&)>;

  static CorvelGameSDKMgr* Instance();
  // Load-time hook: the kept object "CorvelGameSDKMgr" with the component.
  static void Init();

  Slot funVerifyFinishCallBack;
  Slot funVerifyFailCallBack;
  Slot funPayErrorCallback;
  Slot funPayCanceledCallback;  // nothing fills or invokes it
  Slot funPayFailureCallBack;
  Slot funPaySuccessReport;
  Slot funCommodityPricesSave;
  Slot funPaySuccessCallBack;

  void InitPurchase(const std::vector<std::string>& strArrPurchaseID, bool bIsDebug);
  void Pay(const std::string& strSKU);
  void QueryUnConsumeOrders();
  // The cloud log's settings: taken and dropped; the game passes empty texts and nothing here keeps or logs
  // them.
  void InitAliyun(const std::string& strAliyunLogAccessKeyID, const std::string& strAliyunLogAccessKeySecret,
                  const std::string& strAliyunLogEndPoint, const std::string& strAliyunLogProjectName,
                  const std::string& strAliyunLogStoreName, bool isDebug);
  // Where one analytics line leaves the game; nothing further happens to it.
  void AliyunPutLog(const std::string& strLog);
  // On Android the SDK's cloud-log object would answer; it never exists, so the id is absent (nullopt).
  // Elsewhere empty text.
  std::optional<std::string> GetAndroidID() const;

  // --- the payment SDK's callbacks ---
  void VerifyFinishCallBack(const std::string& text);
  void VerifyFailCallBack(const std::string& text);
  void PayErrorCallback(const std::string& text);
  void PayFailureCallBack(const std::string& text);
  void PaySuccessReport(const std::string& text);
  void CommodityPricesSave(const std::string& text);
  void PaySuccessCallBack(const std::string& text);
  bool OnMessage(const std::string& method, const std::string& argument) override;

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
