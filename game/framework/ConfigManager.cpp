/*
 * Loads JSON configs by name and caches the parsed result per engine, throwing when the text is
 * missing or empty.
 */
#include "game/framework/ConfigManager.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "game/framework/EngineLocal.h"
#include "game/framework/JsonTool.h"

namespace {

struct ConfigState {
  std::map<std::string, ConfigManager::Config, std::less<>> s_configCache;
};

std::string ReadConfigText(std::string_view name) {
  auto asset = engine::Current().assets().LoadText(name);
  if (!asset) throw std::runtime_error("ReadTextFile not find " + std::string(name));
  return asset->text;
}

}  // namespace

const ConfigManager::Config& ConfigManager::GetData(std::string_view configName) {
  auto& cache = EngineLocal<ConfigState>().s_configCache;
  if (auto it = cache.find(configName); it != cache.end()) return it->second;
  const std::string text = ReadConfigText(configName);
  if (text.empty()) throw std::runtime_error("ConfigManager GetData not find " + std::string(configName));
  Config config;
  for (auto& [key, value] : JsonTool::Json2Dictionary<SingleField>(text))
    config.insert_or_assign(key, std::move(value));
  // Stored after parsing succeeds, so a failed load leaves no entry and the next call tries again.
  return cache.emplace(std::string(configName), std::move(config)).first->second;
}

// Destroys the cached configs, so references handed out by GetData must not be used afterwards.
void ConfigManager::CleanCache() { EngineLocal<ConfigState>().s_configCache.clear(); }
