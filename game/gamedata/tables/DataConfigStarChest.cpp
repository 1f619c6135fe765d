/*
 * Supplies the definitions for the ConfigStarChest table declared in DataConfigStarChest.h.
 */
#include "game/gamedata/tables/DataConfigStarChest.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigStarChest)
