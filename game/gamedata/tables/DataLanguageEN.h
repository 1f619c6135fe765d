#pragma once
// The configuration table "Data/GameData/LanguageEN": rows LanguageENKey, columns LanguageENType.

#include "game/gamedata/ConfigTableEnums.h"
#include "game/gamedata/GeneratedConfigTable.h"

MATCH3_DECLARE_CONFIG_TABLE(LanguageEN)
