/*
 * Connects the game with the billing object in both directions: calls go out through JavaPurchase,
 * and results come back as named messages that OnMessage dispatches. InitGoogleIAP has to run on
 * Android before Pay, a query or ConsumePurchase reaches the store, since JavaPurchase is null
 * until then. Prices take their own path: JavaCallGetPrice caches a SKU's first price and notifies
 * the listener of the row that sells it, while GetPriceByShopKey reads the cache and falls back to
 * the table. Cache, listeners and device id are kept per engine, not in the component.
 */
#include "game/meta/GoogleIAP.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/StoreRecord.h"
#include "game/sdk/AndroidManager.h"
#include "platform/NativeBridge.h"
#include "platform/SimulatedStore.h"
#include "platform/SystemInfo.h"

namespace {

struct Listener {
  GoogleIAP::PriceListener fun;
  // Tells a listener registered without a row from one whose row has been destroyed; the handle is
  // empty in both cases.
  bool tiedToRow = false;
  engine::Handle<const engine::Component> row;
};

// The component's statics, per engine: they live for the run and are never cleared.
struct Statics {
  std::optional<std::string> androidId = std::string();
  std::map<std::string, std::string> prices;
  std::map<ConfigGameShopKey, Listener> listeners;
};
Statics& S() { return EngineLocal<Statics>(); }

engine::Engine& Eng() { return engine::Current(); }
bool OnAndroid() { return Eng().app().platform == engine::PlatformKind::Android; }

const std::string& Cell(ConfigGameShopKey k, ConfigGameShopType t) {
  return DataConfigGameShop::Instance().GetContentByKeyAndType(k, t);
}

// Walks the shop keys in enum order until f returns true, so a search built on it finds the first
// matching row.
template <class F>
void ForEachRow(F&& f) {
  for (size_t i = 0; i < TableEnumCount<ConfigGameShopKey>; ++i)
    if (f(static_cast<ConfigGameShopKey>(i))) return;
}

// Accepts two or three ASCII letters in either case: "US" and "usa" pass, while "U1", "U" and
// empty text do not.
bool IsCountryCode(std::string_view code) {
  if (code.size() < 2 || code.size() > 3) return false;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

void Log(const std::string& text) { engine::LogMessage(text); }

}  // namespace

GoogleIAP* GoogleIAP::Instance() { return StaticInstance<GoogleIAP>::Get(); }

void GoogleIAP::OnCreate() { StaticInstance<GoogleIAP>::Set(this); }

void GoogleIAP::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("GoogleIAP");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<GoogleIAP>();
}

const std::map<std::string, std::string>& GoogleIAP::dicPrice() { return S().prices; }
const std::optional<std::string>& GoogleIAP::strAndroidID() { return S().androidId; }

void GoogleIAP::InitGoogleIAP(const std::vector<std::string>& strArrPurchaseID, bool bIsDebug) {
  if (bIsDebug) {
    std::string list;
    for (const std::string& sku : strArrPurchaseID) list += sku + "\n";
    Log("GoogleIAP::InitGoogleIAP(): " + list + "True");
  }
  if (!OnAndroid()) return;
  platform::NativeBridge* bridge = platform::NativeBridge::Get();
  const platform::Activity* activity = bridge ? &bridge->currentActivity() : nullptr;
  if (platform::SimulatedStore* store = platform::SimulatedStore::Get()) {
    store->TestFun();
    JavaPurchase = store->Instance();
  }
  if (JavaPurchase) JavaPurchase->InitIAP(activity, strArrPurchaseID, bIsDebug);
  // Fills the cache behind strAndroidID(), which never asks by itself. This has to follow the
  // assignment of JavaPurchase.
  GetAndroidID();
}

std::optional<std::string> GoogleIAP::GetAndroidID() {
  Statics& s = S();
  // A known id and a known absence both end here. Only empty text goes on, so a billing object
  // that answers with empty text is asked again at the next call.
  if (!s.androidId || !s.androidId->empty()) return s.androidId;
  // Off mobile the id is read afresh at each call and not cached, so strAndroidID() stays empty
  // there.
  if (!Eng().app().isMobile()) return platform::DeviceUniqueIdentifier();
  // Without a billing object the absence itself is cached, and later calls return it even once
  // JavaPurchase is set. On a mobile platform the first call therefore belongs after InitGoogleIAP
  // has found the store.
  s.androidId = JavaPurchase ? JavaPurchase->GetAndroidID() : std::nullopt;
  return s.androidId;
}

void GoogleIAP::Pay(const std::string& strSKU) {
  if (JavaPurchase) JavaPurchase->Pay(strSKU);
  // The failure and cancel handlers ignore their message text and report this SKU instead. It is
  // remembered even when there is no billing object.
  strPayingSKU = strSKU;
}

void GoogleIAP::JavaCallQueryPurchases() {
  Log("GoogleIAP::JavaCallQueryPurchases()");
  if (JavaPurchase) JavaPurchase->QueryPurchases();
}

void GoogleIAP::ConsumePurchase(const std::string& orderId) {
  if (JavaPurchase) JavaPurchase->ConsumePurchase(orderId);
}

// Returning to the game asks for purchases again, so one that finished while the game was in the
// background can still be reported.
void GoogleIAP::OnAppFocus(bool focused) {
  if (focused) JavaCallQueryPurchases();
}

// Neither overload calls fun for a price that is already cached; a caller that registers late
// reads it with GetPriceByShopKey.
void GoogleIAP::AddPriceChange(ConfigGameShopKey k, PriceListener fun) {
  S().listeners[k] = {std::move(fun), false, {}};
}

void GoogleIAP::AddPriceChange(ConfigGameShopKey k, PriceListener fun, const engine::Component& row) {
  S().listeners[k] = {std::move(fun), true, engine::Handle<const engine::Component>(&row)};
}

std::string GoogleIAP::GetPriceBySKU(const std::string& sku) {
  // An entry counts even if its price is empty text; only a SKU without an entry is looked up in
  // the table.
  if (auto it = S().prices.find(sku); it != S().prices.end()) return it->second;
  std::string price;
  ForEachRow([&](ConfigGameShopKey k) {
    if (Cell(k, ConfigGameShopType::GoogleID) != sku && Cell(k, ConfigGameShopType::IosID) != sku) return false;
    price = Cell(k, ConfigGameShopType::Price);
    return true;
  });
  return price;
}

std::string GoogleIAP::GetPriceByShopKey(ConfigGameShopKey k) {
  std::string price;
  const engine::PlatformKind p = Eng().app().platform;
  if (p == engine::PlatformKind::Android) price = GetPriceBySKU(Cell(k, ConfigGameShopType::GoogleID));
  if (p == engine::PlatformKind::IPhone) price = GetPriceBySKU(Cell(k, ConfigGameShopType::IosID));
  // Platforms other than Android and iPhone arrive here with an empty price and get the table's
  // cell, as does a store price that is empty text.
  return price.empty() ? Cell(k, ConfigGameShopType::Price) : price;
}

// --- messages ---

void GoogleIAP::JavaCallPaySuccess(const std::string& text) {
  Log("GoogleIAP::JavaCallPaySuccess(): " + SkuForLog(text));
}

void GoogleIAP::JavaCallPayFailed(const std::string& /*text*/) {
  Log("GoogleIAP::JavaCallPayFailed(): " + strPayingSKU);
  if (AndroidManager* m = AndroidManager::Instance()) m->onPurchaseFail(strPayingSKU);
}

// A cancelled payment is passed on exactly like a failed one, so AndroidManager cannot tell them
// apart; only the log does.
void GoogleIAP::JavaCallPayCanceled(const std::string& /*text*/) {
  Log("GoogleIAP::JavaCallPayCanceled(): " + strPayingSKU);
  if (AndroidManager* m = AndroidManager::Instance()) m->onPurchaseFail(strPayingSKU);
}

// Of the purchase messages, this one leads to onPurchaseSuccess. JavaCallPaySuccess merely logs,
// so the game learns of a completed purchase here.
void GoogleIAP::JavaCallConsumePurchase(const std::string& record) {
  Log("GoogleIAP::JavaCallConsumePurchase(): " + SkuForLog(record));
  if (AndroidManager* m = AndroidManager::Instance()) m->onPurchaseSuccess(record);
}

void GoogleIAP::JavaCallVerifityPurchase(const std::string& /*text*/) {}

void GoogleIAP::JavaCallGetCountry(const std::string& code) {
  if (!IsCountryCode(code)) {
    engine::LogError("GoogleIAP::JavaCallGetCountry(): not a country code; ignored");
    return;
  }
  Log("GoogleIAP::JavaCallGetCountry(): " + code);
  // Only an empty city is filled: the first code saved stays, and a later country does not replace
  // it.
  if (RecordManager::GetStringRecord(UserData::kUserDataTable, "city", "").empty())
    RecordManager::SaveRecord(UserData::kUserDataTable, "city", std::string_view(code));
}

void GoogleIAP::JavaCallGetPrice(const std::string& text) {
  // The text is a SKU, a star and a price; a second star ends the price and the rest is dropped.
  // In "coins1*$0.99*x" the stars are at 6 and 12, which gives the SKU "coins1" and the five
  // characters "$0.99".
  const size_t star = text.find('*');
  const std::string sku = text.substr(0, star);
  // Only the SKU: the sender is not checked, and the text could hold anything, a receipt included.
  Log("GoogleIAP::JavaCallGetPrice(): " + SkuForLog(sku));
  // Without a star there is no price, and the whole text was taken as the SKU for the log line
  // only.
  if (star == std::string::npos) return;
  const size_t end = text.find('*', star + 1);
  const std::string price = text.substr(star + 1, end == std::string::npos ? std::string::npos : end - star - 1);
  Statics& s = S();
  if (s.prices.count(sku)) {
    engine::LogError("GoogleIAP::JavaCallGetPrice(): a second price for " + SkuForLog(sku) + "; the first one stays");
    return;
  }
  // Stored before the listener runs, so a listener that asks for the price again already gets the
  // new one.
  s.prices[sku] = price;
  // At most one listener is called: the first row with this SKU ends the walk, whether or not it
  // has a listener.
  ForEachRow([&](ConfigGameShopKey k) {
    if (Cell(k, ConfigGameShopType::GoogleID) != sku && Cell(k, ConfigGameShopType::IosID) != sku) return false;
    auto it = s.listeners.find(k);
    if (it == s.listeners.end()) return true;
    if (it->second.tiedToRow && !it->second.row) {
      s.listeners.erase(it);  // the row is gone: its listener goes too
      return true;
    }
    // A copy: the listener may register another one for its row.
    const PriceListener fun = it->second.fun;
    if (fun) fun(price);
    return true;
  });
}

// JavaCallQueryPurchases can also arrive as a message; its argument is ignored. An unknown name
// returns false and has no effect.
bool GoogleIAP::OnMessage(const std::string& method, const std::string& argument) {
  if (method == "JavaCallPaySuccess")
    JavaCallPaySuccess(argument);
  else if (method == "JavaCallPayFailed")
    JavaCallPayFailed(argument);
  else if (method == "JavaCallPayCanceled")
    JavaCallPayCanceled(argument);
  else if (method == "JavaCallConsumePurchase")
    JavaCallConsumePurchase(argument);
  else if (method == "JavaCallVerifityPurchase")
    JavaCallVerifityPurchase(argument);
  else if (method == "JavaCallQueryPurchases")
    JavaCallQueryPurchases();
  else if (method == "JavaCallGetCountry")
    JavaCallGetCountry(argument);
  else if (method == "JavaCallGetPrice")
    JavaCallGetPrice(argument);
  else
    return false;
  return true;
}
