/*
 * Tracks one iOS payment at a time and passes the native side's results on to AndroidManager. Pay
 * notes the SKU and raises isPay; the native side answers through OnMessage, which picks a handler
 * by method name. A success or a restore lowers the flag and goes to
 * AndroidManager::onPurchaseSuccess, where the record is verified and credited, while a failure
 * lowers it and closes the loading window.
 */
#include "game/sdk/IOSManager.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/meta/ShopLoadingWindow.h"
#include "game/meta/StoreRecord.h"
#include "game/sdk/AndroidManager.h"
#include "platform/SocialNetworkSdk.h"

IOSManager* IOSManager::Instance() { return StaticInstance<IOSManager>::Get(); }

void IOSManager::OnCreate() { StaticInstance<IOSManager>::Set(this); }

void IOSManager::OnStart() {
  if (engine::Current().app().platform == engine::PlatformKind::IPhone)
    engine::LogMessage("IOSManager: setting up the iOS purchase manager");
}

void IOSManager::Pay(const std::string& skuID) {
  // A call during a pending payment is dropped and playSkuID keeps the first SKU; only a success,
  // restore or failure callback lets the next one in.
  if (isPay) return;
  playSkuID = skuID;
  isPay = true;
}

// The native side's texts are not trusted: a log line shows at most a SKU.
void IOSManager::BuyProcuctSucessCallBack(const std::string& record) {
  // Lowered before the hand-off, so a record that is then refused does not block the next payment.
  isPay = false;
  engine::LogMessage("IOSManager::BuyProcuctSucessCallBack(): " + SkuForLog(record));
  if (AndroidManager* m = AndroidManager::Instance()) m->onPurchaseSuccess(record);
}

void IOSManager::BuyProcuctFailedCallBack(const std::string& text) {
  ShopLoadingWindow::CloseIfOnTop();
  engine::LogMessage("IOSManager::BuyProcuctFailedCallBack(): " + SkuForLog(text));
  isPay = false;
}

void IOSManager::Restore(const std::string& record) {
  engine::LogMessage("IOSManager::Restore()");
  // Takes the same route as a new purchase; an order id already in the ledger credits nothing.
  BuyProcuctSucessCallBack(record);
}

void IOSManager::IOSToU(const std::string& text) { engine::LogMessage("IOSManager::IOSToU(): " + SkuForLog(text)); }

void IOSManager::ProvideContent(const std::string& text) {
  engine::LogMessage("IOSManager::ProvideContent(): " + SkuForLog(text));
}

void IOSManager::OCCallIDFA(const std::string& text) {
  // Only whether the text is empty matters; its content is not used.
  platform::SocialNetworkSdk::Get().SetAdvertiserTrackingEnabled(!text.empty());
}

// The names must match the native side's letter for letter, odd spellings included. An unknown
// name answers false.
bool IOSManager::OnMessage(const std::string& method, const std::string& argument) {
  if (method == "BuyProcuctSucessCallBack")
    BuyProcuctSucessCallBack(argument);
  else if (method == "BuyProcuctFailedCallBack")
    BuyProcuctFailedCallBack(argument);
  else if (method == "Restore")
    Restore(argument);
  else if (method == "ShowProductList")
    ShowProductList(argument);
  else if (method == "IOSToU")
    IOSToU(argument);
  else if (method == "ProvideContent")
    ProvideContent(argument);
  else if (method == "OCCallIDFA")
    OCCallIDFA(argument);
  else if (method == "BuyProcuctPurchasingCallBack")
    BuyProcuctPurchasingCallBack(argument);
  else if (method == "PaySuccessReport")
    PaySuccessReport(argument);
  else
    return false;
  return true;
}
