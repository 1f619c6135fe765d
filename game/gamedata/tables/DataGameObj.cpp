/*
 * Supplies the definitions for the GameObj table declared in DataGameObj.h.
 */
#include "game/gamedata/tables/DataGameObj.h"

MATCH3_DEFINE_CONFIG_TABLE(GameObj)
