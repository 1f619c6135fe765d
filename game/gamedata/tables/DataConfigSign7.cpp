/*
 * Supplies the definitions for the ConfigSign7 table declared in DataConfigSign7.h.
 */
#include "game/gamedata/tables/DataConfigSign7.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigSign7)
