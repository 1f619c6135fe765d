#pragma once
// The configuration table "Data/GameData/GameTop": rows GameTopKey, columns GameTopType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(GameTop)
