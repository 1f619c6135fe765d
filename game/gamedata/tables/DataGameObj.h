#pragma once
// The configuration table "Data/GameData/GameObj": rows GameObjKey, columns GameObjType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(GameObj)
