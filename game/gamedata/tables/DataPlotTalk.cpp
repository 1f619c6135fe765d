/*
 * Supplies the definitions for the PlotTalk table declared in DataPlotTalk.h.
 */
#include "game/gamedata/tables/DataPlotTalk.h"

MATCH3_DEFINE_CONFIG_TABLE(PlotTalk)
