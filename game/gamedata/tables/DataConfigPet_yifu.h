#pragma once
// The configuration table "Data/GameData/ConfigPet_yifu": rows ConfigPet_yifuKey, columns ConfigPet_yifuType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigPet_yifu)
