#include "engine/Settings.h"

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Storage.h"

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void SettingsStore::Load() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::ostringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (!j.is_object()) {
    // Keep the unreadable file for inspection; start empty.
    std::error_code ec;
    auto aside = file_;
    aside += ".corrupt";
    std::filesystem::rename(file_, aside, ec);
    GetLogger().Write(LogKind::Error, "settings store unreadable, moved aside: " + aside.string());
    return;
  }
  for (auto& [k, v] : j.items()) {
    if (v.is_number_integer())
      values_[k] = v.get<int>();
    else if (v.is_number_float())
      values_[k] = v.get<float>();
    else if (v.is_string())
      values_[k] = v.get<std::string>();
  }
}

bool SettingsStore::Save() {
  Json j = Json::object();
  for (auto& [k, v] : values_) std::visit([&](auto& x) { j[k] = x; }, v);
  auto r = AtomicWriteFile(file_, j.dump());
  if (!r) GetLogger().Write(LogKind::Error, "settings store not saved: " + r.error);
  return r.ok;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::SetInt(std::string_view key, int v) {
  values_[std::string(key)] = v;
  Save();
}

void SettingsStore::SetFloat(std::string_view key, float v) {
  values_[std::string(key)] = v;
  Save();
}

void SettingsStore::SetString(std::string_view key, std::string_view v) {
  values_[std::string(key)] = std::string(v);
  Save();
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    Save();
  }
}

void SettingsStore::DeleteAll() {
  values_.clear();
  Save();
}

}  // namespace engine
