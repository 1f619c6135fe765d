#pragma once
// Answers resource preload requests (shipped assets need none) and drops the framework's caches.

#include <functional>
#include <string>
#include <vector>

#include "game/framework/pool/LoadState.h"

class MemoryManager {
 public:
  using LoadProgressCallBack = std::function<void(const LoadState& state)>;

  // Adds the per-frame step to the frame relay.
  static void Init();
  // The per-frame step: nothing is ever pending.
  static void Update();

  // Calls back at once with the completed state: every resource is a shipped asset.
  static void LoadRes(const std::vector<std::string>& paths, const LoadProgressCallBack& callBack);
  static void UnLoadRes(const std::vector<std::string>& paths);

  // Sends MemoryEvent::FreeHeapMemory, then clears the caches of the tab tables, the JSON configurations and
  // the record store.
  static void FreeHeapMemory();
  // Sends MemoryEvent::FreeMemory, then FreeHeapMemory.
  static void FreeMemory();
};
