#include "platform/SystemInfo.h"

#include <cstdio>
#include <random>

#include "engine/Engine.h"

namespace platform {

namespace {

bool IsId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string DeviceUniqueIdentifier() {
  engine::Engine& eng = engine::Current();
  const std::filesystem::path file = std::filesystem::path(eng.storage().persistentDataPath()) / "DeviceIdentifier";
  if (auto text = eng.storage().ReadText(file); text && IsId(*text)) return *text;
  // Drawn from a copy of the shared generator, so the game's own sequence of draws is left as it was.
  std::mt19937 gen = eng.random().generator();
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(gen()));
    id += part;
  }
  // A failed write keeps this run's id; the next run makes another.
  eng.storage().WriteText(file, id);
  return id;
}

}  // namespace platform
