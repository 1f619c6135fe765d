#pragma once
// The configuration table "Data/GameData/ConfigPetTask": rows ConfigPetTaskKey, columns ConfigPetTaskType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigPetTask)
