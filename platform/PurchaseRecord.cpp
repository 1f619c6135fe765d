/*
 * Turns purchase records into JSON and back, and signs and checks them with Ed25519 through
 * OpenSSL. A signature covers the text of SignedText, which VerifySignature rebuilds from the
 * fields, so spacing and member order in the received JSON do not matter. Parse checks the form
 * only; it does not look at whether the signature is right. When OpenSSL fails, the signing
 * functions give an empty string and Verify gives false.
 */
#include "platform/PurchaseRecord.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/Json.h"

namespace platform {

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

Pkey PrivateKey(const ed25519::Seed& seed) {
  return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  // Four characters per started group of three bytes: 1 byte gives 4, 4 bytes give 8.
  // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n < 0 ? 0 : n));
  return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (c == '=') {
      if (i + 2 < text.size()) return std::nullopt;  // padding only in the last two places
      ++padding;
    } else if (padding || !(alnum || c == '+' || c == '/')) {
      return std::nullopt;
    }
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts three bytes per group of four and reads '=' as zero bits, so the
  // padding comes off here: "TQ==" gives 3, less 2, leaving the one byte "M".
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

namespace ed25519 {

std::string PublicKeyBase64(const Seed& seed) {
  Pkey key = PrivateKey(seed);
  std::string raw(32, '\0');
  size_t len = raw.size();
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &len) != 1)
    return {};
  raw.resize(len);
  return EncodeBase64(raw);
}

std::string SignBase64(const Seed& seed, std::string_view message) {
  Pkey key = PrivateKey(seed);
  MdCtx ctx(EVP_MD_CTX_new());
  // Ed25519 does its own hashing, so no digest is named and the message goes through a single
  // EVP_DigestSign call.
  if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return {};
  std::string sig(64, '\0');
  size_t len = sig.size();
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, Bytes(message), message.size()) !=
      1)
    return {};
  sig.resize(len);
  return EncodeBase64(sig);
}

bool Verify(std::string_view publicKeyBase64, std::string_view message, std::string_view signatureBase64) {
  const auto pub = DecodeBase64(publicKeyBase64);
  const auto sig = DecodeBase64(signatureBase64);
  if (!pub || pub->size() != 32 || !sig || sig->size() != 64) return false;
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(*pub), pub->size()));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // A mismatch gives 0 and other errors may give a negative value, so the result is compared with
  // 1.
  return EVP_DigestVerify(ctx.get(), Bytes(*sig), sig->size(), Bytes(message), message.size()) == 1;
}

}  // namespace ed25519

std::string PurchaseRecord::SignedText() const {
  // ordered_json writes members in the order they are set; plain json would sort them by name, put
  // state before time and so change the signed bytes.
  nlohmann::ordered_json j;
  j["orderId"] = orderId;
  j["sku"] = sku;
  j["time"] = time;
  j["state"] = state;
  return j.dump();
}

std::string PurchaseRecord::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(SignedText());
  j["signature"] = signature;
  return j.dump();
}

std::optional<PurchaseRecord> PurchaseRecord::Parse(std::string_view json) {
  // With exceptions off, bad text gives a discarded value, which is no object. Extra members are
  // ignored, and the pointers taken below point into j.
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto text = [&](const char* key) -> const std::string* {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  auto t = j.find("time");
  const std::string *order = text("orderId"), *sku = text("sku"), *state = text("state"), *sig = text("signature");
  if (!order || !sku || !state || !sig || t == j.end() || !t->is_number_integer()) return std::nullopt;
  return PurchaseRecord{*order, *sku, t->get<int64_t>(), *state, *sig};
}

bool PurchaseRecord::VerifySignature(std::string_view publicKeyBase64) const {
  return ed25519::Verify(publicKeyBase64, SignedText(), signature);
}

}  // namespace platform
