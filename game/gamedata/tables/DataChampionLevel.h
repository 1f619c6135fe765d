#pragma once
// The configuration table "Data/GameData/ChampionLevel": rows ChampionLevelKey, columns ChampionLevelType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ChampionLevel)
