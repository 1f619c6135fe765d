#pragma once
// The configuration table "Data/GameData/MapLevelPoint": rows MapLevelPointKey, columns MapLevelPointType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(MapLevelPoint)
