/*
 * Supplies the definitions for the PlotItem table declared in DataPlotItem.h.
 */
#include "game/gamedata/tables/DataPlotItem.h"

MATCH3_DEFINE_CONFIG_TABLE(PlotItem)
