#pragma once
// The configuration table "Data/GameData/ConfigDifficulty": rows ConfigDifficultyKey, columns ConfigDifficultyType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigDifficulty)
