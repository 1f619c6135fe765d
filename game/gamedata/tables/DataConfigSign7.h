#pragma once
// The configuration table "Data/GameData/ConfigSign7": rows ConfigSign7Key, columns ConfigSign7Type.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigSign7)
