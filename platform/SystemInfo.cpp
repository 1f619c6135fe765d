#include "platform/SystemInfo.h"

#include <cstdio>
#include <random>

namespace platform {

namespace {

bool IsId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
  if (!id_.empty()) return id_;
  const std::filesystem::path file = std::filesystem::path(eng_.storage().persistentDataPath()) / "DeviceIdentifier";
  if (auto text = eng_.storage().ReadText(file); text && IsId(*text)) return id_ = *text;
  // Drawn from a copy of the shared generator, so the game's own sequence of draws is left as it was.
  std::mt19937 gen = eng_.random().generator();
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(gen()));
    id_ += part;
  }
  if (auto r = eng_.storage().WriteText(file, id_); !r)
    eng_.logger().Write(engine::LogKind::Error, "SystemInfo: the device identifier was not kept: " + r.error);
  return id_;
}

}  // namespace platform
