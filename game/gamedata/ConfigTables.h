#pragma once
// The 27 configuration tables: for each Name of MATCH3_CONFIG_TABLES, the row enum NameKey, the column enum
// NameType and the table DataName (asset "Data/GameData/Name"), all from the one template.

#include <string_view>

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"
#include "game/gamedata/TableEnum.h"

#define MATCH3_DECLARE_CONFIG_TABLE(Name)                                                   \
  MATCH3_TABLE_ENUM(Name##Key, MATCH3_##Name##_KEYS)                                        \
  MATCH3_TABLE_ENUM(Name##Type, MATCH3_##Name##_TYPES)                                      \
  class Data##Name final : public GeneratedConfigTable<Data##Name, Name##Key, Name##Type> { \
   public:                                                                                  \
    static constexpr std::string_view kName = #Name;                                        \
  };

MATCH3_CONFIG_TABLES(MATCH3_DECLARE_CONFIG_TABLE)

#undef MATCH3_DECLARE_CONFIG_TABLE
