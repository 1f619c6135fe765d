/*
 * Supplies the definitions for the PlotExpression table declared in DataPlotExpression.h.
 */
#include "game/gamedata/tables/DataPlotExpression.h"

MATCH3_DEFINE_CONFIG_TABLE(PlotExpression)
