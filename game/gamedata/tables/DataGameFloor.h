#pragma once
// The configuration table "Data/GameData/GameFloor": rows GameFloorKey, columns GameFloorType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(GameFloor)
