#pragma once
// The configuration table "Data/GameData/ConfigTreasureChest": rows ConfigTreasureChestKey, columns
// ConfigTreasureChestType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigTreasureChest)
