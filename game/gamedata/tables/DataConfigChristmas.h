#pragma once
// The configuration table "Data/GameData/ConfigChristmas": rows ConfigChristmasKey, columns ConfigChristmasType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigChristmas)
