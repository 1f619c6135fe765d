/*
 * Supplies the definitions for the ConfigChristmas table declared in DataConfigChristmas.h.
 */
#include "game/gamedata/tables/DataConfigChristmas.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigChristmas)
