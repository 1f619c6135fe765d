#pragma once
// The configuration table "Data/GameData/PlotTalk": rows PlotTalkKey, columns PlotTalkType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(PlotTalk)
