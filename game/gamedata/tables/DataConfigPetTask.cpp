/*
 * Supplies the definitions for the ConfigPetTask table declared in DataConfigPetTask.h.
 */
#include "game/gamedata/tables/DataConfigPetTask.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigPetTask)
