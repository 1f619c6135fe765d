#pragma once
// The configuration table "Data/GameData/ConfigGameShop": rows ConfigGameShopKey, columns ConfigGameShopType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigGameShop)
