/*
 * Supplies the definitions for the LanguageEN table declared in DataLanguageEN.h.
 */
#include "game/gamedata/tables/DataLanguageEN.h"

MATCH3_DEFINE_CONFIG_TABLE(LanguageEN)
