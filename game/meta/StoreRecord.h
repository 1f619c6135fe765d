#pragma once
// How the game reads the store's signed purchase records: the store's public key, and the record of a
// message once its signature is the store's.

#include <optional>
#include <string>
#include <string_view>

#include "platform/PurchaseRecord.h"

// The settings key of the store's public key (Base64 of the raw Ed25519 key) and its default, the key of
// the store the game ships for.
inline constexpr std::string_view kStorePublicKeySetting = "StorePublicKey";
inline constexpr std::string_view kDefaultStorePublicKey = "jz3ySi4pWYNmyTIN48eVMpUg5Z0S8Z7G3Z3xV8I2ecY=";

std::string StorePublicKey();

// The record in `text`, when it is one and carries the store's signature; otherwise nullopt.
std::optional<platform::PurchaseRecord> ReadSignedPurchase(std::string_view text);

// What a log line may show of a store text: the text itself when it is a SKU, the SKU of a record, else
// nothing. Receipts and signatures never reach the log.
std::string SkuForLog(std::string_view text);
bool IsSku(std::string_view text);
