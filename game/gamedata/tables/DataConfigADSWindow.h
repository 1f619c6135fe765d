#pragma once
// The configuration table "Data/GameData/ConfigADSWindow": rows ConfigADSWindowKey, columns ConfigADSWindowType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigADSWindow)
