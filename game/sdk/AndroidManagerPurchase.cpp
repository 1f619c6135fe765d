// AndroidManager's purchases: Pay, the results, and the fulfilment of a signed record (see AndroidManager.h).

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataConfigGameShop.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/CorvelGameSDKMgr.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/GoogleIAP.h"
#include "game/meta/JinzhuEndWindow.h"
#include "game/meta/JinzhuWindow.h"
#include "game/meta/PurchaseWindow.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopLoadingWindow.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/StoreRecord.h"
#include "game/meta/UserPurchaseData.h"
#include "game/sdk/AliyunLog.h"
#include "game/sdk/AndroidManager.h"
#include "game/sdk/IOSManager.h"

namespace {

using Col = ConfigGameShopType;

engine::Engine& Eng() { return engine::Current(); }
engine::PlatformKind Platform() { return Eng().app().platform; }

const std::string& Cell(ConfigGameShopKey k, Col c) {
  return DataConfigGameShop::Instance().GetContentByKeyAndType(k, c);
}

// "$4.99" becomes "4.99", which is both parsed as the price and written to the purchase line.
std::string WithoutDollar(std::string text) {
  std::erase(text, '$');
  return text;
}

// Accepts a text only if the whole of it is one int: "12" gives 12, while "", "12a", " 12" and a
// number too large for int give nullopt. "-5" passes, so callers that count goods test the sign
// themselves.
std::optional<int> WholeNumber(const std::string& text) {
  int v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

// A shop row read for fulfilment; nullopt when a cell that counts goods is no number (a data error: the
// purchase then stays with the store until the data is mended).
struct Goods {
  ConfigGameShopKey row;
  // Chooses how the purchase is credited and shown: "3" pays out the piggy bank, the others pay
  // out gold.
  std::string type;
  int gold = 0;
  int lifeTime = 0;
  std::array<int, 6> props{};  // booster 1 to 6; 0 for none
  bool noAD = false;
  std::string priceText;  // without "$"
  float price = 0;
};

// Reads every cell before anything is credited, so a bad cell refuses the whole purchase instead
// of leaving it half granted.
std::optional<Goods> ReadRow(ConfigGameShopKey k) {
  Goods g;
  g.row = k;
  g.type = Cell(k, Col::Type);
  const auto gold = WholeNumber(Cell(k, Col::Gold));
  const auto life = WholeNumber(Cell(k, Col::LifeTime));
  // An empty cell is no number either, so a row that sells no coins or no life time must hold "0"
  // there.
  if (!gold || !life || *gold < 0 || *life < 0) return std::nullopt;
  g.gold = *gold;
  g.lifeTime = *life;
  static constexpr Col kProps[] = {Col::Prop1, Col::Prop2, Col::Prop3, Col::Prop4, Col::Prop5, Col::Prop6};
  for (size_t i = 0; i < 6; ++i) {
    const std::string& cell = Cell(k, kProps[i]);
    if (cell == "0") continue;
    const auto n = WholeNumber(cell);
    if (!n || *n < 0) return std::nullopt;
    g.props[i] = *n;
  }
  g.noAD = Cell(k, Col::NoAD) == "1";
  g.priceText = WithoutDollar(Cell(k, Col::Price));
  try {
    g.price = ParseTool::ParseFloat(g.priceText);
  } catch (const ParseError&) {
    return std::nullopt;
  }
  // Written as a negated >= so that a NaN is rejected as well; price < 0 would let it through.
  if (!(g.price >= 0)) return std::nullopt;
  return g;
}

// The shop row a SKU names: the last row whose SKU column holds it (IosID on iOS, GoogleID elsewhere).
std::optional<ConfigGameShopKey> RowOfSku(const std::string& sku) {
  const Col column = Platform() == engine::PlatformKind::IPhone ? Col::IosID : Col::GoogleID;
  std::optional<ConfigGameShopKey> row;
  // Without this an empty SKU would match the first column cell that is empty too, and sell that
  // row.
  if (sku.empty()) return row;
  for (size_t i = 0; i < TableEnumCount<ConfigGameShopKey>; ++i) {
    const auto k = static_cast<ConfigGameShopKey>(i);
    if (Cell(k, column) == sku) row = k;
  }
  return row;
}

// An order id as a log line may show it: the sender is not trusted, so only a plain id passes.
std::string OrderForLog(const std::string& orderId) {
  if (orderId.empty()) return "(none)";
  // At most 64 letters, digits, dots, underscores and hyphens. "A.12-3" is shown as it is; an id
  // with a space or a line break is replaced, so it cannot break up the log line.
  const bool plain = orderId.size() <= 64 && std::all_of(orderId.begin(), orderId.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '_' || c == '-';
                     });
  return plain ? orderId : "(not shown)";
}

// Returns void so that onPurchaseSuccess can log and leave in one statement. It neither credits
// nor acknowledges.
void Refuse(const std::string& orderId, const std::string& why) {
  engine::LogError("purchase refused, order " + OrderForLog(orderId) + ": " + why);
}

// Does nothing without a GoogleIAP instance. The order is in the ledger by then, so a repeated
// delivery of the record comes back here without crediting again.
void Acknowledge(const std::string& orderId) {
  if (GoogleIAP* iap = GoogleIAP::Instance()) iap->ConsumePurchase(orderId);
}

// False when the Normal stack has no window. Callers ask this before closing a window, so one
// lying under another stays open.
bool TopOfNormalIs(std::string_view name) {
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
  return top && top->UIName() == name;
}

void HideAdsTips() {
  for (ShopPakage* row : Eng().FindObjectsOfType<ShopPakage>()) row->HideAdsTip();
  for (ShopGold* row : Eng().FindObjectsOfType<ShopGold>()) row->HideAdsTip();
}

}  // namespace

// The origin is stored first because the result arrives later and onPurchaseSuccess reads it then.
// The launchpayment line is written only on Android and iOS; the branch for other platforms
// returns before it.
void AndroidManager::Pay(const std::string& skuid, ShopType shopType) {
  type = shopType;
  SendFirebaseEventNormal("IAP_User_Potential");
  const engine::PlatformKind p = Platform();
  if (p == engine::PlatformKind::Android) {
    if (CorvelGameSDKMgr* sdk = CorvelGameSDKMgr::Instance()) sdk->Pay(skuid);
  } else if (p == engine::PlatformKind::IPhone) {
    ShopLoadingWindow::OpenOrRestart();
    if (IOSManager* ios = IOSManager::Instance()) ios->Pay(skuid);
  } else {
    if (!StartPayEnd(skuid))
      engine::LogError("AndroidManager::Pay(): no store on this platform; the payment of " + SkuForLog(skuid) +
                       " is refused");
    return;
  }
  AliyunLog::Instance().PurchaseLog(SkuForLog(skuid), EMPurchaseState::launchpayment, "0");
}

void AndroidManager::onPurchaseFail(const std::string& sku) {
  engine::LogMessage("AndroidManager::onPurchaseFail(): " + SkuForLog(sku));
  results_.push_back({PurchaseResult::Kind::Fail, sku});
  AliyunLog::Instance().PurchaseLog(SkuForLog(sku), EMPurchaseState::paymentfailure, "0");
}

void AndroidManager::onPurchaseError(const std::string& sku) {
  engine::LogMessage("AndroidManager::onPurchaseError(): " + SkuForLog(sku));
  results_.push_back({PurchaseResult::Kind::Error, sku});
  AliyunLog::Instance().PurchaseLog(SkuForLog(sku), EMPurchaseState::closepayment, "0");
}

// Every refusal returns before any goods or totals change. The raw text is kept in the results and
// the loading window closed before the checks, so a refused record does not leave that window on
// top.
void AndroidManager::onPurchaseSuccess(const std::string& text) {
  engine::LogMessage("AndroidManager::onPurchaseSuccess(): " + SkuForLog(text));
  results_.push_back({PurchaseResult::Kind::Success, text});
  ShopLoadingWindow::CloseIfOnTop();

  // 1. Verify.
  const auto parsed = platform::PurchaseRecord::Parse(text);
  if (!parsed) return Refuse({}, "not a purchase record");
  const platform::PurchaseRecord& record = *parsed;
  // Checked before the state, SKU or ledger are looked at, so unsigned fields decide nothing; the
  // order id is only logged, through OrderForLog.
  if (!record.VerifySignature(StorePublicKey())) return Refuse(record.orderId, "the signature is not the store's");
  if (record.orderId.empty()) return Refuse({}, "no order id");
  if (record.state != "purchased") return Refuse(record.orderId, "not purchased");
  const auto row = RowOfSku(record.sku);
  if (!row) return Refuse(record.orderId, "no shop row sells " + SkuForLog(record.sku));
  const auto goods = ReadRow(*row);
  if (!goods)
    return Refuse(record.orderId,
                  "the shop row " + std::string(TableEnumName(*row)) + " holds a cell that is no number");

  // 2. Credit once. A ledgered order is only acknowledged, once its group is on disk.
  if (RecordManager::GetData(kPurchaseOrdersTable).Contains(record.orderId)) {
    // The ledger entry may so far exist in memory only. Acknowledging then could lose the goods if
    // the app were killed before the save, so the order waits for a later delivery.
    if (!RecordManager::HasUnsavedChange(kPurchaseOrdersTable)) Acknowledge(record.orderId);
    return;
  }
  UserData& user = UserData::Instance();
  UserPurchaseData& totals = UserPurchaseData::Instance();
  // True when the latest Pay came from the window shop or the game scene is running: the purchase
  // window is opened then, instead of coins flying on the map.
  const bool coinsAtOnce =
      type == ShopType::WindowShop || ApplicationManager::SceneName() == ApplicationManager::GameScene;
  int saved = 0;  // the piggy bank's coins
  RecordManager::SaveResult committed;
  {
    // Everything up to Commit belongs to one group, so a new kind of goods must be credited inside
    // this block to be saved together with the ledger entry.
    RecordManager::Group group;
    totals.AddPurchaseNum(goods->price);
    // Strictly above: a price of 10 does not count, 10.99 does.
    if (goods->price > 10) totals.SetPurchase10Above();
    if (goods->noAD) user.SetNoADS();
    if (goods->lifeTime != 0) user.AddInfiniteLifeTime(static_cast<float>(goods->lifeTime));
    for (int id = 1; id <= 6; ++id)
      if (const int n = goods->props[static_cast<size_t>(id - 1)]; n != 0) user.AddUserPropByID(id, n);
    if (goods->type == "3") {
      // The amount must be read before DelJinzhuGold empties the bank, and it is needed again for
      // the goods line and the end window. With 300 saved, the user gains 300 and the row's own
      // gold cell is not credited.
      saved = user.GetJinzhuGold();
      user.AddUserGold(saved);
      user.DelJinzhuGold();
      user.SetJinzhuLock();
    } else {
      user.AddUserGold(goods->gold);
    }
    // Maps the order id to its SKU. Saved apart from the goods, a kill in between could credit the
    // order twice or not at all.
    RecordManager::SaveRecord(kPurchaseOrdersTable, record.orderId, std::string_view(record.sku));
    // On failure the goods and the ledger entry stand in memory, the windows are still shown, and
    // step 4 is skipped; the ledger branch above acknowledges on a later delivery.
    committed = group.Commit();
  }
  if (!committed)
    engine::LogError("AndroidManager::onPurchaseSuccess(): order " + record.orderId +
                     " credited but not saved yet; it is acknowledged once it is");

  // 3. The lines, the first-purchase events and the windows.
  AliyunLog& log = AliyunLog::Instance();
  // The SKU is logged directly here because it has matched a shop row; earlier lines pass through
  // SkuForLog.
  log.PurchaseLog(record.sku, EMPurchaseState::paymentsuccessful, goods->priceText);
  SendFirebaseEventOnce("IAP_Event");
  SendFirebaseEventOnce("IAP_User");
  if (goods->noAD) HideAdsTips();
  for (int id = 1; id <= 6; ++id)
    if (const int n = goods->props[static_cast<size_t>(id - 1)]; n != 0)
      log.PropLog(EMPropsGetLocaltion::shopbuy, EMUsePropLocaltion::none, id, n, true);
  LevelSceneFX* fx = LevelSceneFX::Instance();
  if (goods->type == "1" || goods->type == "2" || goods->type == "5") {
    if (coinsAtOnce) {
      if (TopOfNormalIs("GameShopWindow")) UIManager::CloseUIWindow<GameShopWindow>();
      UIManager::OpenUIWindow<PurchaseWindow>();
    } else if (fx) {
      // Display only, since the gold was added to the user's account in step 2.
      fx->AddGold(goods->gold, false, false);
    }
    // Coin amounts are logged under id 8, boosters under their own ids 1 to 6.
    log.PropLog(EMPropsGetLocaltion::shopbuy, EMUsePropLocaltion::none, 8, goods->gold, true);
  } else if (goods->type == "3") {
    log.PropLog(EMPropsGetLocaltion::piggybank, EMUsePropLocaltion::none, 8, saved, true);
    if (TopOfNormalIs("JinzhuWindow")) UIManager::CloseUIWindow<JinzhuWindow>();
    if (JinzhuEndWindow* end = UIManager::OpenUIWindow<JinzhuEndWindow>()) end->ShowBreak(saved);
  } else if (fx) {
    // For any other type the coins are shown whenever a LevelSceneFX exists; coinsAtOnce plays no
    // part.
    fx->AddGold(goods->gold, false, false);
  }

  // 4. Acknowledge.
  if (committed) Acknowledge(record.orderId);
}
