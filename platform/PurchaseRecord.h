#pragma once
// The store's purchase record, as the billing stand-in delivers it: JSON with the order id, the SKU, the time of
// the purchase, its state and an Ed25519 signature by the store's key over the other four fields. Keys and
// signatures travel as standard Base64; a public key is the 32 raw bytes of an Ed25519 key.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PurchaseRecord {
  std::string orderId;
  std::string sku;
  int64_t time = 0;       // Unix seconds (UTC) of the purchase
  std::string state;      // "purchased" (or "pending" inside the store)
  std::string signature;  // Base64 signature of SignedText()

  // What the signature covers: {"orderId":..,"sku":..,"time":..,"state":..}, compact, in this order.
  std::string SignedText() const;
  // The whole record, signature included.
  std::string ToJson() const;
  // Null when the text is no record (not JSON, a member missing or of the wrong kind).
  static std::optional<PurchaseRecord> Parse(std::string_view json);
  // Whether the signature is the key's signature of SignedText().
  bool VerifySignature(std::string_view publicKeyBase64) const;
};

// Ed25519 over OpenSSL. A private key is its 32-byte seed.
namespace ed25519 {
using Seed = std::array<uint8_t, 32>;
std::string PublicKeyBase64(const Seed& seed);
std::string SignBase64(const Seed& seed, std::string_view message);
bool Verify(std::string_view publicKeyBase64, std::string_view message, std::string_view signatureBase64);
}  // namespace ed25519

// Standard Base64 with padding; DecodeBase64 refuses anything else.
std::string EncodeBase64(std::string_view bytes);
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace platform
