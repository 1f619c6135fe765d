#pragma once
// The configuration table "Data/GameData/ConfigLevelChest": rows ConfigLevelChestKey, columns ConfigLevelChestType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigLevelChest)
