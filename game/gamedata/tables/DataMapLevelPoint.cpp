/*
 * Supplies the definitions for the MapLevelPoint table declared in DataMapLevelPoint.h.
 */
#include "game/gamedata/tables/DataMapLevelPoint.h"

MATCH3_DEFINE_CONFIG_TABLE(MapLevelPoint)
