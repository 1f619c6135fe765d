/*
 * Serves named configs from a map owned by the current engine; on a miss it reads the text asset,
 * turns its JSON into SingleField values and stores them, so later requests skip the parsing.
 */
#include "game/framework/tables/ConfigManager.h"

#include <stdexcept>

#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/JsonTool.h"
#include "game/framework/pool/ResourceManager.h"

namespace {

struct ConfigState {
  std::map<std::string, ConfigManager::Config, std::less<>> s_configCache;
};

}  // namespace

const ConfigManager::Config& ConfigManager::GetData(std::string_view configName) {
  auto& cache = EngineLocal<ConfigState>().s_configCache;
  if (auto it = cache.find(configName); it != cache.end()) return it->second;
  const std::string text = ResourceManager::ReadTextFile(configName);
  if (text.empty()) throw std::runtime_error("ConfigManager GetData not find " + std::string(configName));
  Config config;
  for (auto& [key, value] : JsonTool::Json2Dictionary<SingleField>(text))
    config.insert_or_assign(key, std::move(value));
  // Map nodes do not move, so the returned reference survives later insertions, but it dangles
  // once CleanCache runs.
  return cache.emplace(std::string(configName), std::move(config)).first->second;
}

void ConfigManager::CleanCache() { EngineLocal<ConfigState>().s_configCache.clear(); }
