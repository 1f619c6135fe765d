/*
 * Supplies the definitions for the ConfigADSWindow table declared in DataConfigADSWindow.h.
 */
#include "game/gamedata/tables/DataConfigADSWindow.h"

MATCH3_DEFINE_CONFIG_TABLE(ConfigADSWindow)
