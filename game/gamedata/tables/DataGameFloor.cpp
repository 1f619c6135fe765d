/*
 * Supplies the definitions for the GameFloor table declared in DataGameFloor.h.
 */
#include "game/gamedata/tables/DataGameFloor.h"

MATCH3_DEFINE_CONFIG_TABLE(GameFloor)
