/*
 * Announces a memory release on the event bus and then empties the framework's caches, while
 * preload requests are answered at once without looking at their paths.
 */
#include "game/framework/core/MemoryManager.h"

#include "game/app/ApplicationManager.h"
#include "game/framework/tables/ConfigManager.h"
#include "game/framework/tables/DataManager.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/records/RecordManager.h"

void MemoryManager::Init() {
  ApplicationManager::s_OnApplicationUpdate() += [] { Update(); };
}

void MemoryManager::Update() {}

void MemoryManager::LoadRes(const std::vector<std::string>& /*paths*/, const LoadProgressCallBack& callBack) {
  if (callBack) callBack(LoadState::CompleteState);
}

void MemoryManager::UnLoadRes(const std::vector<std::string>& /*paths*/) {}

void MemoryManager::FreeHeapMemory() {
  // Handlers run while the caches are still filled; one that throws cannot prevent the clearing,
  // because the dispatch catches it.
  GlobalEvent::DispatchEvent(MemoryEvent::FreeHeapMemory);
  // Cache clears, one line per service:
  //   tab tables, JSON configurations, record store
  DataManager::CleanCache();
  ConfigManager::CleanCache();
  RecordManager::CleanCache();
}

void MemoryManager::FreeMemory() {
  GlobalEvent::DispatchEvent(MemoryEvent::FreeMemory);
  FreeHeapMemory();
}
