/*
 * Supplies the definitions for the ChampionLevel table declared in DataChampionLevel.h.
 */
#include "game/gamedata/tables/DataChampionLevel.h"

MATCH3_DEFINE_CONFIG_TABLE(ChampionLevel)
