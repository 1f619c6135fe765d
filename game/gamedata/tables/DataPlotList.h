#pragma once
// The configuration table "Data/GameData/PlotList": rows PlotListKey, columns PlotListType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(PlotList)
