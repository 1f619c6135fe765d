/*
 * Passes purchase calls down to GoogleIAP and payment callbacks up to slots that other code fills.
 * A callback comes in as a method name and a text: OnMessage picks the handler of that name, and
 * the handler goes through Relay, which logs first and then calls the slot. Downward calls are
 * dropped while no GoogleIAP instance exists, so that component has to be created before
 * InitPurchase, Pay or the order query can have an effect.
 */
#include "game/meta/CorvelGameSDKMgr.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"
#include "game/meta/GoogleIAP.h"
#include "game/meta/StoreRecord.h"

namespace {

// Logs the callback by name with at most the SKU its text names, then invokes the slot when set.
void Relay(const char* name, const CorvelGameSDKMgr::Slot& slot, const std::string& text, bool showSku = true) {
  std::string line = std::string("CorvelGameSDKMgr::") + name + "()";
  // A text in which SkuForLog finds no SKU leaves the bare name, for example
  // "CorvelGameSDKMgr::PayErrorCallback()".
  if (showSku)
    if (const std::string sku = SkuForLog(text); !sku.empty()) line += ": " + sku;
  engine::LogMessage(line);
  // Calling an empty std::function throws, so a callback without a subscriber ends with its log
  // line.
  if (slot) slot(text);
}

}  // namespace

CorvelGameSDKMgr* CorvelGameSDKMgr::Instance() { return StaticInstance<CorvelGameSDKMgr>::Get(); }

void CorvelGameSDKMgr::OnCreate() { StaticInstance<CorvelGameSDKMgr>::Set(this); }

void CorvelGameSDKMgr::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("CorvelGameSDKMgr");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<CorvelGameSDKMgr>();
}

void CorvelGameSDKMgr::InitPurchase(const std::vector<std::string>& strArrPurchaseID, bool bIsDebug) {
  if (bIsDebug) {
    std::string list;
    for (const std::string& sku : strArrPurchaseID) list += sku + "\n";
    engine::LogMessage("CorvelGameSDKMgr::InitPurchase(): " + list + "True");
  }
  // The debug list above is logged on any platform, but only Android goes on to billing.
  if (engine::Current().app().platform != engine::PlatformKind::Android) return;
  if (GoogleIAP* iap = GoogleIAP::Instance()) iap->InitGoogleIAP(strArrPurchaseID, bIsDebug);
}

void CorvelGameSDKMgr::Pay(const std::string& strSKU) {
  engine::LogMessage("CorvelGameSDKMgr::Pay(): " + strSKU);
  if (GoogleIAP* iap = GoogleIAP::Instance()) iap->Pay(strSKU);
}

void CorvelGameSDKMgr::QueryUnConsumeOrders() {
  engine::LogMessage("CorvelGameSDKMgr::QueryUnConsumeOrders()");
  if (GoogleIAP* iap = GoogleIAP::Instance()) iap->JavaCallQueryPurchases();
}

void CorvelGameSDKMgr::InitAliyun(const std::string&, const std::string&, const std::string&, const std::string&,
                                  const std::string&, bool) {}

void CorvelGameSDKMgr::AliyunPutLog(const std::string& /*strLog*/) {}

std::optional<std::string> CorvelGameSDKMgr::GetAndroidID() const {
  if (engine::Current().app().platform == engine::PlatformKind::Android) return std::nullopt;
  return std::string();
}

void CorvelGameSDKMgr::VerifyFinishCallBack(const std::string& t) {
  Relay("VerifyFinishCallBack", funVerifyFinishCallBack, t);
}
void CorvelGameSDKMgr::VerifyFailCallBack(const std::string& t) {
  Relay("VerifyFailCallBack", funVerifyFailCallBack, t);
}
void CorvelGameSDKMgr::PayErrorCallback(const std::string& t) { Relay("PayErrorCallback", funPayErrorCallback, t); }
void CorvelGameSDKMgr::PayFailureCallBack(const std::string& t) {
  Relay("PayFailureCallBack", funPayFailureCallBack, t);
}
// The false keeps Relay from looking for a SKU at all: the log shows the name alone, while the
// slot still gets the full text.
void CorvelGameSDKMgr::PaySuccessReport(const std::string& t) {
  Relay("PaySuccessReport", funPaySuccessReport, t, false);
}
void CorvelGameSDKMgr::CommodityPricesSave(const std::string& t) {
  Relay("CommodityPricesSave", funCommodityPricesSave, t, false);
}
void CorvelGameSDKMgr::PaySuccessCallBack(const std::string& t) {
  Relay("PaySuccessCallBack", funPaySuccessCallBack, t);
}

// Names are compared exactly, case included. False tells the caller that the name is none of the
// seven handled here; nothing is logged or invoked in that case.
bool CorvelGameSDKMgr::OnMessage(const std::string& method, const std::string& argument) {
  if (method == "VerifyFinishCallBack")
    VerifyFinishCallBack(argument);
  else if (method == "VerifyFailCallBack")
    VerifyFailCallBack(argument);
  else if (method == "PayErrorCallback")
    PayErrorCallback(argument);
  else if (method == "PayFailureCallBack")
    PayFailureCallBack(argument);
  else if (method == "PaySuccessReport")
    PaySuccessReport(argument);
  else if (method == "CommodityPricesSave")
    CommodityPricesSave(argument);
  else if (method == "PaySuccessCallBack")
    PaySuccessCallBack(argument);
  else
    return false;
  return true;
}
