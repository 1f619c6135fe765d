/*
 * Keeps a store key per engine, checks purchase records against it and cuts store texts down to a
 * SKU for logging.
 */
#include "game/meta/StoreRecord.h"

#include "game/framework/core/EngineLocal.h"

namespace {

struct StoreKey {
  std::optional<std::string> key;
};

}  // namespace

std::string StorePublicKey() {
  const StoreKey& s = EngineLocal<StoreKey>();
  return s.key ? *s.key : std::string(kDefaultStorePublicKey);
}

void SetStorePublicKey(std::string publicKeyBase64) { EngineLocal<StoreKey>().key = std::move(publicKeyBase64); }

std::optional<platform::PurchaseRecord> ReadSignedPurchase(std::string_view text) {
  auto record = platform::PurchaseRecord::Parse(text);
  // A text that does not parse and a record whose signature fails give the same empty result.
  if (!record || !record->VerifySignature(StorePublicKey())) return std::nullopt;
  return record;
}

bool IsSku(std::string_view text) {
  if (text.empty() || text.size() > 100) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_')) return false;
  return true;
}

std::string SkuForLog(std::string_view text) {
  if (IsSku(text)) return std::string(text);
  // The signature is not checked here, so the result is fit for a log line, not as proof of
  // purchase.
  if (auto record = platform::PurchaseRecord::Parse(text); record && IsSku(record->sku)) return record->sku;
  return {};
}
