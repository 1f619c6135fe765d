#pragma once
// Read-only twin of the record store: typed values from shipped text assets in the record file format.

#include <map>
#include <string>
#include <string_view>

#include "game/framework/records/SingleField.h"

class ConfigManager {
 public:
  using Config = std::map<std::string, SingleField, std::less<>>;

  // The cached config, else the text asset of that name read as a record text (a text that is not a JSON
  // object gives an empty config) and cached. A missing asset throws the resource loader's error; an empty
  // text throws "ConfigManager GetData not find <name>". Nothing is cached after a failure.
  static const Config& GetData(std::string_view configName);
  static void CleanCache();
};
