#pragma once
// The configuration table "Data/GameData/ConfigStarChest": rows ConfigStarChestKey, columns ConfigStarChestType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigStarChest)
