/*
 * Supplies the definitions for the ConfigBuyProp table, which holds booster pack prices.
 */
#include "game/gamedata/tables/DataConfigBuyProp.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigBuyProp)
