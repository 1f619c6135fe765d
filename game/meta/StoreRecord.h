#pragma once
// How the game reads the store's signed purchase records: the store's public key, and the record of a
// message once its signature is the store's.
//
// The key is part of the build, not of the player's data: a key read from the settings file (which the
// player can edit) would let anyone sign their own records. A run may be given another store's key in code
// (SetStorePublicKey, for a build against another store and for tests); nothing read from outside changes it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/PurchaseRecord.h"

// The store's public key (Base64 of the raw Ed25519 key) the game ships for.
inline constexpr std::string_view kDefaultStorePublicKey = "jz3ySi4pWYNmyTIN48eVMpUg5Z0S8Z7G3Z3xV8I2ecY=";

// The key records are checked against in the current engine: the built-in one unless set for this run.
std::string StorePublicKey();
void SetStorePublicKey(std::string publicKeyBase64);

// The record in `text`, when it is one and carries the store's signature; otherwise nullopt.
std::optional<platform::PurchaseRecord> ReadSignedPurchase(std::string_view text);

// What a log line may show of a store text: the text itself when it is a SKU, the SKU of a record, else
// nothing. Receipts and signatures never reach the log.
std::string SkuForLog(std::string_view text);
bool IsSku(std::string_view text);
