/*
 * Supplies the definitions for the ConfigWinAD table declared in DataConfigWinAD.h.
 */
#include "game/gamedata/tables/DataConfigWinAD.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigWinAD)
