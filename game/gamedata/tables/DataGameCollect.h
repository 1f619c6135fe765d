#pragma once
// The configuration table "Data/GameData/GameCollect": rows GameCollectKey, columns GameCollectType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(GameCollect)
