/*
 * Looks a table up by name in the current engine's cache and, on a miss, reads and parses its
 * text, wrapping a failure at either step in one message that names the table.
 */
#include "game/framework/tables/DataManager.h"

#include <map>
#include <stdexcept>
#include <string>

#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/ResourceManager.h"

namespace {

struct DataTableCache {
  std::map<std::string, std::shared_ptr<DataTable>, std::less<>> s_dataCache;
};

DataTableCache& Cache() { return EngineLocal<DataTableCache>(); }

}  // namespace

std::shared_ptr<DataTable> DataManager::GetData(std::string_view name) {
  auto& cache = Cache().s_dataCache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  try {
    const std::string text = ResourceManager::ReadTextFile(std::string(name));
    if (text.empty()) throw std::runtime_error("Dont Find ->" + std::string(name) + "<-");
    std::shared_ptr<DataTable> table = DataTable::Analysis(text);
    // Row getters quote this name in their errors, and Analysis does not know it.
    table->m_tableName = std::string(name);
    cache.emplace(std::string(name), table);
    return table;
  } catch (const std::exception& e) {
    throw std::runtime_error("GetData Exception ->" + std::string(name) + "<- : " + e.what());
  }
}

// Drops only the cache's references; a caller still holding the shared_ptr keeps its table and
// rows.
void DataManager::CleanCache() { Cache().s_dataCache.clear(); }

size_t DataManager::CachedCount() { return Cache().s_dataCache.size(); }
