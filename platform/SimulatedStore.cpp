/*
 * Plays the store's side of a purchase: it takes payment calls, answers them after a delay and
 * keeps purchases until the game acknowledges them. Pay just opens a payment; OnPhase closes it
 * when due, and Answer builds the outcome, which leaves through Send. Save writes the
 * unacknowledged purchases in open_ together with nextOrder_, so order ids go on counting over
 * runs. Records sit in open_ unsigned, and Signed signs a copy at delivery with the seed then in
 * force. TestFun has to run before Instance gives the object.
 */
#include "platform/SimulatedStore.h"

#include <cstdio>

#include "engine/Json.h"
#include "engine/Messages.h"

namespace platform {

namespace {

// The stand-in store's own signing key (its seed). It plays the part of the real store's server-side key,
// which no device ever holds; the game knows only the matching public key.
constexpr ed25519::Seed kStoreSeed = {0x6b, 0x21, 0x9e, 0x4d, 0xc3, 0x58, 0x0f, 0xa7, 0x72, 0x1c, 0xe5,
                                      0x93, 0x3a, 0xd6, 0x48, 0xb1, 0x05, 0x8e, 0x67, 0xf2, 0x29, 0xbc,
                                      0x14, 0x7d, 0xa0, 0x5e, 0xc9, 0x36, 0x81, 0xfb, 0x4e, 0x12};

constexpr std::pair<std::string_view, StoreAnswer> kAnswerNames[] = {
    {"success", StoreAnswer::Success}, {"cancel", StoreAnswer::Cancel},   {"failure", StoreAnswer::Failure},
    {"error", StoreAnswer::Error},     {"pending", StoreAnswer::Pending}, {"duplicate", StoreAnswer::Duplicate},
    {"forged", StoreAnswer::Forged}};

std::string OrderId(int64_t n) {
  // Padded to 12 digits, so 7 gives "SIM-000000000007"; a longer number makes the id wider, and 32
  // bytes hold the largest int64_t.
  char buf[32];
  std::snprintf(buf, sizeof buf, "SIM-%012lld", static_cast<long long>(n));
  return buf;
}

}  // namespace

std::optional<StoreAnswer> StoreAnswerFromName(std::string_view name) {
  for (const auto& [text, answer] : kAnswerNames)
    if (text == name) return answer;
  return std::nullopt;
}

SimulatedStore::SimulatedStore(engine::Engine& eng) : eng_(eng), seed_(kStoreSeed) {
  LoadCatalogue();
  Load();
}

SimulatedStore* SimulatedStore::Get() {
  engine::Engine& eng = engine::Current();
  if (eng.app().platform != engine::PlatformKind::Android) return nullptr;
  return &eng.System<SimulatedStore>();
}

// When the catalogue is absent or malformed, prices_ stays empty: Pay then fails for each SKU,
// while DeliverRecord still works.
void SimulatedStore::LoadCatalogue() {
  auto asset = eng_.assets().LoadText(kCatalogueAsset);
  if (!asset) {
    eng_.logger().Write(engine::LogKind::Error, "SimulatedStore: no catalogue " + std::string(kCatalogueAsset));
    return;
  }
  const engine::Json j = engine::Json::parse(asset->text, nullptr, false);
  const auto products = j.is_object() ? j.find("products") : j.end();
  if (!j.is_object() || products == j.end() || !products->is_object()) {
    eng_.logger().Write(engine::LogKind::Error, "SimulatedStore: the catalogue is not a product list");
    return;
  }
  if (auto c = j.find("country"); c != j.end() && c->is_string()) country_ = c->get<std::string>();
  for (const auto& [sku, price] : products->items()) {
    if (!price.is_string()) continue;
    prices_[sku] = price.get<std::string>();
    catalogueOrder_.push_back(sku);
  }
}

static std::filesystem::path StoreFile(engine::Engine& eng) {
  return std::filesystem::path(eng.storage().persistentDataPath()) / SimulatedStore::kFileName;
}

void SimulatedStore::Load() {
  const auto path = StoreFile(eng_);
  const auto text = eng_.storage().ReadText(path);
  if (!text) return;
  const engine::Json j = engine::Json::parse(*text, nullptr, false);
  bool ok = j.is_object() && j.contains("purchases") && j["purchases"].is_array();
  if (ok) {
    for (const auto& p : j["purchases"]) {
      if (!p.is_object() || !p.value("orderId", engine::Json()).is_string() ||
          !p.value("sku", engine::Json()).is_string() || !p.value("state", engine::Json()).is_string() ||
          !p.value("time", engine::Json()).is_number_integer()) {
        ok = false;
        break;
      }
      open_.push_back({p["orderId"].get<std::string>(),
                       p["sku"].get<std::string>(),
                       p["time"].get<int64_t>(),
                       p["state"].get<std::string>(),
                       {}});
    }
    // Read even when an entry above was bad, so the numbering goes on after the file is moved
    // aside.
    if (auto n = j.find("nextOrder"); n != j.end() && n->is_number_integer()) nextOrder_ = n->get<int64_t>();
  }
  if (!ok) {
    // One bad entry drops the whole list, entries already read included. The rename to
    // "SimulatedStore.json.broken" keeps the next Save from overwriting the old data.
    open_.clear();
    auto aside = path;
    aside += ".broken";
    eng_.storage().Rename(path, aside);
    eng_.logger().Write(engine::LogKind::Error, "SimulatedStore: unreadable purchase file moved aside");
  }
}

// Rewrites the whole file, so it must follow a change to open_ or nextOrder_. A failed write is
// logged, and the purchases live on in memory for this run.
void SimulatedStore::Save() {
  engine::Json j;
  j["nextOrder"] = nextOrder_;
  j["purchases"] = engine::Json::array();
  for (const PurchaseRecord& p : open_)
    j["purchases"].push_back({{"orderId", p.orderId}, {"sku", p.sku}, {"time", p.time}, {"state", p.state}});
  if (auto r = eng_.storage().WriteText(StoreFile(eng_), j.dump()); !r)
    eng_.logger().Write(engine::LogKind::Error, "SimulatedStore: purchase file not written: " + r.error);
}

void SimulatedStore::TestFun() {
  calls_.emplace_back("TestFun");
  testFunRan_ = true;
}

SimulatedStore* SimulatedStore::Instance() {
  calls_.emplace_back("Instance");
  return testFunRan_ && !instanceMissing_ ? this : nullptr;
}

// Prices go out in the order of skus, and a SKU without a price is passed over silently. The
// activity is compared by address for lastInit_; a mismatch stops nothing.
void SimulatedStore::InitIAP(const Activity* activity, const std::vector<std::string>& skus, bool debug) {
  calls_.emplace_back("InitIAP");
  NativeBridge* bridge = NativeBridge::Get();
  lastInit_ = InitCall{bridge && activity == &bridge->currentActivity(), skus, debug};
  for (const std::string& sku : skus)
    if (auto it = prices_.find(sku); it != prices_.end())
      Send("GoogleIAP", "JavaCallGetPrice", sku + "*" + it->second, sku);
  Send("GoogleIAP", "JavaCallGetCountry", country_, {});
  DeliverOpen();
}

void SimulatedStore::Pay(const std::string& sku) {
  calls_.push_back("Pay " + sku);
  // Checked before the script is read, so a refused Pay uses up no scripted answer.
  if (paying_ || !prices_.count(sku)) {
    Send("GoogleIAP", "JavaCallPayFailed", sku, sku);
    return;
  }
  StoreAnswer answer = StoreAnswer::Success;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  }
  // With the default delay, a Pay at 10.0 is answered in the first LateSystems phase at or after
  // 11.0.
  paying_ = OpenPay{sku, answer, eng_.clock().unscaledTime() + answerDelay_};
}

void SimulatedStore::QueryPurchases() {
  calls_.emplace_back("QueryPurchases");
  DeliverOpen();
}

std::optional<std::string> SimulatedStore::GetAndroidID() {
  calls_.emplace_back("GetAndroidID");
  return deviceId_;
}

void SimulatedStore::ConsumePurchase(const std::string& orderId) {
  calls_.push_back("ConsumePurchase " + orderId);
  const auto before = open_.size();
  // A pending purchase stays even when its id matches; an unknown or repeated id removes nothing
  // and writes nothing.
  std::erase_if(open_, [&](const PurchaseRecord& p) { return p.orderId == orderId && p.state == "purchased"; });
  if (open_.size() != before) Save();
}

void SimulatedStore::OnPhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::LateSystems || !paying_ || eng_.clock().unscaledTime() < paying_->dueAt) return;
  // Copied and cleared before answering: Answer takes a reference, and an observer called from
  // Send may start the next Pay, which would be refused while paying_ is set.
  const OpenPay pay = *paying_;
  paying_.reset();
  Answer(pay);
}

void SimulatedStore::Answer(const OpenPay& pay) {
  switch (pay.answer) {
    case StoreAnswer::Success:
    case StoreAnswer::Duplicate: {
      // The purchase is saved before its message goes out. A duplicate reuses this one record, so
      // both messages carry the same order id and open_ gains a single entry.
      const std::string record = Signed(NewPurchase(pay.sku, "purchased"));
      Send("GoogleIAP", "JavaCallConsumePurchase", record, pay.sku);
      if (pay.answer == StoreAnswer::Duplicate) Send("CorvelGameSDKMgr", "PaySuccessCallBack", record, pay.sku);
      break;
    }
    case StoreAnswer::Cancel:
      Send("GoogleIAP", "JavaCallPayCanceled", {}, pay.sku);
      break;
    case StoreAnswer::Failure:
      Send("GoogleIAP", "JavaCallPayFailed", pay.sku, pay.sku);
      break;
    case StoreAnswer::Error:
      Send("CorvelGameSDKMgr", "PayErrorCallback", pay.sku, pay.sku);
      break;
    case StoreAnswer::Pending:
      // No message goes out until DeliverOpen completes the purchase. paying_ is already clear, so
      // another Pay can start meanwhile.
      NewPurchase(pay.sku, "pending");
      break;
    case StoreAnswer::Forged: {
      // Looks like a purchase, but the store never made it: signed with some other key and not kept.
      PurchaseRecord r{OrderId(nextOrder_++), pay.sku, eng_.clock().UtcSeconds(), "purchased", {}};
      // Flipping the first byte gives a seed that differs from seed_ whatever its value. The send
      // below uses ToJson because Signed would replace this signature with the store's own.
      ed25519::Seed other = seed_;
      other[0] ^= 0xff;
      r.signature = ed25519::SignBase64(other, r.SignedText());
      Save();
      Send("GoogleIAP", "JavaCallConsumePurchase", r.ToJson(), pay.sku);
      break;
    }
  }
}

// nextOrder_ is raised before Save, so the file holds the number after this one.
PurchaseRecord SimulatedStore::NewPurchase(const std::string& sku, std::string state) {
  PurchaseRecord r{OrderId(nextOrder_++), sku, eng_.clock().UtcSeconds(), std::move(state), {}};
  open_.push_back(r);
  Save();
  return r;
}

std::string SimulatedStore::Signed(PurchaseRecord record) const {
  record.signature = ed25519::SignBase64(seed_, record.SignedText());
  return record.ToJson();
}

void SimulatedStore::DeliverOpen() {
  bool changed = false;
  // The state is part of the signed text, so it must change before Signed runs. The time stays
  // that of the Pay.
  for (PurchaseRecord& p : open_)
    if (p.state == "pending") {
      p.state = "purchased";
      changed = true;
    }
  if (changed) Save();
  for (const PurchaseRecord& p : open_) Send("GoogleIAP", "JavaCallConsumePurchase", Signed(p), p.sku);
}

void SimulatedStore::DeliverRecord(const std::string& sku) {
  const std::string record = Signed(NewPurchase(sku, "purchased"));
  Send("GoogleIAP", "JavaCallConsumePurchase", record, sku);
}

std::string SimulatedStore::SignedRecordWithoutStore(const std::string& sku) {
  PurchaseRecord r{OrderId(nextOrder_++), sku, eng_.clock().UtcSeconds(), "purchased", {}};
  Save();  // the order number, so that the next run's ids are new
  return Signed(std::move(r));
}

void SimulatedStore::SendToIOSManager(const std::string& method, const std::string& text) {
  Send("IOSManager", method, text, {});
}

void SimulatedStore::ScriptAnswers(const std::vector<StoreAnswer>& answers) {
  script_.insert(script_.end(), answers.begin(), answers.end());
}

// The observer runs inside this call, after the message is posted. It gets the SKU separately
// because the argument may be a whole record or a price text.
void SimulatedStore::Send(const std::string& object, const std::string& method, const std::string& argument,
                          const std::string& sku) {
  eng_.System<engine::Messages>().Post(object, method, argument);
  if (observer_) observer_(method, sku);
}

}  // namespace platform
