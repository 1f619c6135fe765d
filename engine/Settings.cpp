/*
 * Keeps typed settings in a map and mirrors it to one JSON file. Getters, setters and Save all
 * reach the map through values(), whose first call runs Load, so nothing is written before the old
 * file has been read. Setters and deletes change the map and then call Save, which rewrites the
 * whole file. Two flags carry failures between calls: blocked_ makes Save deal with an unreadable
 * file first, and unsaved_ tells SaveUnsaved that a write is still owed.
 */
#include "engine/Settings.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Clock.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Storage.h"

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file, Storage& storage, const Clock& clock)
    : file_(std::move(file)), storage_(storage), clock_(clock) {}

std::filesystem::path SettingsStore::SideName(std::string_view tag) const {
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string at -O2.
  std::string base = file_.string();
  base += tag;
  base += std::to_string(clock_.UtcSeconds());
  std::string name = base;
  for (int n = 2; storage_.Exists(name); ++n) {
    name = base;
    name += '-';
    name += std::to_string(n);
  }
  return name;
}

// True means the path is free for a new file; Load stores the opposite in blocked_.
bool SettingsStore::MoveAside(std::string_view why) const {
  const std::filesystem::path side = SideName(".corrupt-");
  const WriteResult moved = storage_.Rename(file_, side);
  if (moved) {
    LogError("Settings file " + file_.string() + ": " + std::string(why) + "; moved to " + side.string() +
             " and started empty");
    return true;
  }
  LogError("Settings file " + file_.string() + ": " + std::string(why) + "; it could not be moved aside (" +
           moved.error + "), so it will not be overwritten");
  return false;
}

void SettingsStore::Load() const {
  // Set before any work, so a failed load is not repeated and a call to values() while Load is
  // logging returns the map instead of entering Load again.
  loaded_ = true;
  if (!storage_.Exists(file_)) return;
  const std::optional<std::string> text = storage_.IsDirectory(file_) ? std::nullopt : storage_.ReadText(file_);
  if (!text) {
    blocked_ = !MoveAside("the file cannot be read");
    return;
  }
  if (text->empty()) return;
  // With exceptions off, broken JSON gives a discarded value, which the is_object() test rejects.
  const Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    blocked_ = !MoveAside("the file is not a JSON object");
    return;
  }
  bool leftOut = false;
  for (const auto& item : j.items()) {
    const Json& v = item.value();
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind has its own range test: 2147483647 is kept, 2147483648 is left out, and -5 takes the
    // next branch.
    if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      values_[item.key()] = static_cast<int>(v.get<uint64_t>());
    } else if (v.is_number_integer() && !v.is_number_unsigned() &&
               v.get<int64_t>() >= std::numeric_limits<int>::min() &&
               v.get<int64_t>() <= std::numeric_limits<int>::max()) {
      values_[item.key()] = static_cast<int>(v.get<int64_t>());
    } else if (v.is_number_float() && std::fabs(v.get<double>()) <= FLT_MAX) {
      values_[item.key()] = static_cast<float>(v.get<double>());
    } else if (v.is_string()) {
      values_[item.key()] = v.get<std::string>();
    } else {
      // The value itself is not quoted: it may be large or deeply nested.
      LogError("Settings file " + file_.string() + ": member \"" + item.key() + "\" (" + v.type_name() +
               (v.is_number() ? ", out of range" : "") + ") is not a setting and was left out");
      leftOut = true;
    }
  }
  if (leftOut) {
    // Keep what was left out, once per distinct file content.
    const std::string prefix = file_.filename().string() + ".skipped-";
    // The next Save writes only values_, so the copy is where the left-out members survive. Until
    // that Save each load meets the same file, and this check keeps it from adding another copy.
    for (const std::string& name : storage_.List(file_.parent_path()))
      if (name.starts_with(prefix) && storage_.ReadText(file_.parent_path() / name) == text) return;
    if (WriteResult r = storage_.Copy(file_, SideName(".skipped-")); !r)
      LogError("Settings file " + file_.string() + " could not be copied aside: " + r.error);
  }
}

const std::map<std::string, SettingsStore::Value, std::less<>>& SettingsStore::values() const {
  if (!loaded_) Load();
  return values_;
}

std::map<std::string, SettingsStore::Value, std::less<>>& SettingsStore::values() {
  if (!loaded_) Load();
  return values_;
}

bool SettingsStore::Save() {
  // Starting from an object makes an empty store write "{}"; a null value would fail the
  // is_object() test in Load.
  Json j = Json::object();
  // values() may run Load here and set blocked_, so this has to come before the test below.
  for (const auto& entry : values()) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
  if (blocked_) {
    // Each save tries the move again; while it fails, the change lives only in values_.
    if (storage_.Exists(file_) && !MoveAside("the unreadable file is still there")) {
      LogError("Settings store not saved: " + file_.string() + " could not be read nor moved aside");
      unsaved_ = true;
      return false;
    }
    blocked_ = false;
  }
  const WriteResult r = storage_.WriteText(file_, j.dump());
  if (!r) LogError("Settings store not saved: " + r.error);
  unsaved_ = !r.ok;
  return r.ok;
}

bool SettingsStore::SaveUnsaved() { return !unsaved_ || Save(); }

// The stored type must match: after SetInt("x", 3), GetFloat("x", 1) answers 1, although
// HasKey("x") is true.
int SettingsStore::GetInt(std::string_view key, int def) const {
  auto it = values().find(key);
  if (it == values().end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  auto it = values().find(key);
  if (it == values().end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values().find(key);
  if (it == values().end()) return std::string(def);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const { return values().find(key) != values().end(); }

// Replaces a value of any type. The result of Save is dropped because unsaved_ remembers a
// failure.
void SettingsStore::SetInt(std::string_view key, int v) {
  values()[std::string(key)] = v;
  Save();
}

void SettingsStore::SetFloat(std::string_view key, float v) {
  values()[std::string(key)] = v;
  Save();
}

void SettingsStore::SetString(std::string_view key, std::string_view v) {
  values()[std::string(key)] = std::string(v);
  Save();
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (auto it = values().find(key); it != values().end()) {
    values().erase(it);
    Save();
  }
}

void SettingsStore::DeleteAll() {
  // values() loads first, so no later Load can bring the old settings back.
  values().clear();
  Save();
}

}  // namespace engine
