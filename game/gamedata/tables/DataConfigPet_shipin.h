#pragma once
// The configuration table "Data/GameData/ConfigPet_shipin": rows ConfigPet_shipinKey, columns ConfigPet_shipinType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigPet_shipin)
