#pragma once
// The configuration table "Data/GameData/Audio": rows AudioKey, columns AudioType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(Audio)
