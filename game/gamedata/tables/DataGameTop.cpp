/*
 * Supplies the definitions for the GameTop table declared in DataGameTop.h.
 */
#include "game/gamedata/tables/DataGameTop.h"

MATCH3_DEFINE_CONFIG_TABLE(GameTop)
