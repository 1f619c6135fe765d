/*
 * Supplies the definitions for the ConfigLevelChest table declared in DataConfigLevelChest.h.
 */
#include "game/gamedata/tables/DataConfigLevelChest.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigLevelChest)
