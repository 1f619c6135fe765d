#pragma once
// The configuration table "Data/GameData/PlotItem": rows PlotItemKey, columns PlotItemType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(PlotItem)
