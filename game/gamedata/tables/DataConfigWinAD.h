#pragma once
// The configuration table "Data/GameData/ConfigWinAD": rows ConfigWinADKey, columns ConfigWinADType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigWinAD)
