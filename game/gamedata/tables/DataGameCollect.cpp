/*
 * Supplies the definitions for the GameCollect table declared in DataGameCollect.h.
 */
#include "game/gamedata/tables/DataGameCollect.h"

MATCH3_DEFINE_CONFIG_TABLE(GameCollect)
