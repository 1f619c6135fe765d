#pragma once
// The configuration table "Data/GameData/ConfigPet_maozi": rows ConfigPet_maoziKey, columns ConfigPet_maoziType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigPet_maozi)
