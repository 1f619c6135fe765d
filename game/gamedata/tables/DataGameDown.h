#pragma once
// The configuration table "Data/GameData/GameDown": rows GameDownKey, columns GameDownType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(GameDown)
