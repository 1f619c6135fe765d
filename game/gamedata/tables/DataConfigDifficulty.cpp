/*
 * Supplies the definitions for the ConfigDifficulty table declared in DataConfigDifficulty.h.
 */
#include "game/gamedata/tables/DataConfigDifficulty.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigDifficulty)
