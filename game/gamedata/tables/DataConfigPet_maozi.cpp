/*
 * Supplies the definitions for the ConfigPet_maozi table declared in DataConfigPet_maozi.h.
 */
#include "game/gamedata/tables/DataConfigPet_maozi.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigPet_maozi)
