#pragma once
// The configuration table "Data/GameData/ConfigBuyProp": rows ConfigBuyPropKey, columns ConfigBuyPropType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(ConfigBuyProp)
