/*
 * Supplies the definitions for the PlotList table declared in DataPlotList.h.
 */
#include "game/gamedata/tables/DataPlotList.h"

MATCH3_DEFINE_CONFIG_TABLE(PlotList)
