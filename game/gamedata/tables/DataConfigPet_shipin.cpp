/*
 * Supplies the definitions for the ConfigPet_shipin table declared in DataConfigPet_shipin.h.
 */
#include "game/gamedata/tables/DataConfigPet_shipin.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigPet_shipin)
