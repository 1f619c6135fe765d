#pragma once
// A typed-row cache over the tab tables: DataGenerateManager<T> keeps one T per row key, built by the row
// type's LoadData. T's table is the tab table named like T with every "Generate" removed. The cache is
// cleared when the memory monitor frees heap memory. No row type of the game uses it yet.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/TypeName.h"
#include "game/framework/tables/DataManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/GlobalEvent.h"

// Base of a typed row.
class DataGenerateBase {
 public:
  virtual ~DataGenerateBase() = default;
  virtual void LoadData(const std::string& /*key*/) {}
};

template <class T>
class DataGenerateManager {
  static_assert(std::is_base_of_v<DataGenerateBase, T> && std::is_default_constructible_v<T>);

 public:
  using Dict = std::map<std::string, std::unique_ptr<T>>;

  // The cached row of that key, else a new T loaded with LoadData(key). A missing key is an error.
  static T& GetData(const std::optional<std::string>& key) {
    if (!key) throw std::invalid_argument("DataGenerateManager<" + engine::TypeName<T>() + "> GetData key is Null !");
    Register();
    Dict& dict = State().s_dict;
    if (auto it = dict.find(*key); it != dict.end()) return *it->second;
    auto row = std::make_unique<T>();
    row->LoadData(*key);
    return *dict.emplace(*key, std::move(row)).first->second;
  }

  // Loads a row for every key of the table.
  static void PreLoad() {
    Register();
    const std::shared_ptr<DataTable> table = GetDataTable();
    for (const std::string& id : table->TableIDs) GetData(id);
  }

  static const Dict& GetAllData() {
    CleanCache();
    PreLoad();
    return State().s_dict;
  }

  static std::shared_ptr<DataTable> GetDataTable() {
    std::string name = engine::TypeName<T>();
    for (size_t at; (at = name.find("Generate")) != std::string::npos;) name.erase(at, 8);
    return DataManager::GetData(name);
  }

  static void CleanCache(const ObjectArray& /*args*/ = {}) { State().s_dict.clear(); }

 private:
  struct StateData {
    Dict s_dict;
    bool s_isInit = false;
  };
  static StateData& State() { return EngineLocal<StateData>(); }

  // Once per T: clear the cache when heap memory is freed.
  static void Register() {
    StateData& s = State();
    if (s.s_isInit) return;
    s.s_isInit = true;
    GlobalEvent::AddEvent(MemoryEvent::FreeHeapMemory, EventHandle(&s, "DataGenerateManager::CleanCache",
                                                                   [](const ObjectArray& args) { CleanCache(args); }));
  }
};
