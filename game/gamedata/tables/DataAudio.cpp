/*
 * Supplies the definitions for the Audio table declared in DataAudio.h.
 */
#include "game/gamedata/tables/DataAudio.h"

MATCH3_DEFINE_CONFIG_TABLE(Audio)
