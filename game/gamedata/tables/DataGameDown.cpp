/*
 * Supplies the definitions for the GameDown table declared in DataGameDown.h.
 */
#include "game/gamedata/tables/DataGameDown.h"

MATCH3_DEFINE_CONFIG_TABLE(GameDown)
