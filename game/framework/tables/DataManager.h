#pragma once
// Tab tables by resource name, parsed at their first request and cached until CleanCache (the memory
// monitor's heap release). The cache belongs to the current engine.

#include <memory>
#include <string_view>

#include "game/framework/tables/DataTable.h"

class DataManager {
 public:
  // The cached table, else the text asset of that name parsed and cached. A failure is thrown as
  // "GetData Exception ->" + name + "<- : " + the inner text, and nothing is cached.
  static std::shared_ptr<DataTable> GetData(std::string_view name);
  static void CleanCache();
  // Number of cached tables.
  static size_t CachedCount();
};
