#pragma once
// The configuration table "Data/GameData/PlotExpression": rows PlotExpressionKey, columns PlotExpressionType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(PlotExpression)
