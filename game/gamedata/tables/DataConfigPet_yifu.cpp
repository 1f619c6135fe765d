/*
 * Supplies the definitions for the ConfigPet_yifu table declared in DataConfigPet_yifu.h.
 */
#include "game/gamedata/tables/DataConfigPet_yifu.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigPet_yifu)
