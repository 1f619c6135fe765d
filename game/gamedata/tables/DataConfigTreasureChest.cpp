/*
 * Supplies the definitions for the ConfigTreasureChest table declared in
 * DataConfigTreasureChest.h.
 */
#include "game/gamedata/tables/DataConfigTreasureChest.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigTreasureChest)
