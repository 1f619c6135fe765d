/*
 * Supplies the definitions for the ConfigGameShop table declared in DataConfigGameShop.h.
 */
#include "game/gamedata/tables/DataConfigGameShop.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigGameShop)
