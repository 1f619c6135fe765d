#pragma once
// Every configuration table, for .cpp files and tests that go through all of them. A header includes only
// the tables it names, from game/gamedata/tables/Data<Name>.h.

#include "game/gamedata/tables/DataAudio.h"
#include "game/gamedata/tables/DataChampionLevel.h"
#include "game/gamedata/tables/DataConfigADSWindow.h"
#include "game/gamedata/tables/DataConfigBuyProp.h"
#include "game/gamedata/tables/DataConfigChristmas.h"
#include "game/gamedata/tables/DataConfigDifficulty.h"
#include "game/gamedata/tables/DataConfigGameShop.h"
#include "game/gamedata/tables/DataConfigLevelChest.h"
#include "game/gamedata/tables/DataConfigPetTask.h"
#include "game/gamedata/tables/DataConfigPet_maozi.h"
#include "game/gamedata/tables/DataConfigPet_shipin.h"
#include "game/gamedata/tables/DataConfigPet_yifu.h"
#include "game/gamedata/tables/DataConfigSign7.h"
#include "game/gamedata/tables/DataConfigStarChest.h"
#include "game/gamedata/tables/DataConfigTreasureChest.h"
#include "game/gamedata/tables/DataConfigWinAD.h"
#include "game/gamedata/tables/DataGameCollect.h"
#include "game/gamedata/tables/DataGameDown.h"
#include "game/gamedata/tables/DataGameFloor.h"
#include "game/gamedata/tables/DataGameObj.h"
#include "game/gamedata/tables/DataGameTop.h"
#include "game/gamedata/tables/DataLanguageEN.h"
#include "game/gamedata/tables/DataMapLevelPoint.h"
#include "game/gamedata/tables/DataPlotExpression.h"
#include "game/gamedata/tables/DataPlotItem.h"
#include "game/gamedata/tables/DataPlotList.h"
#include "game/gamedata/tables/DataPlotTalk.h"

// A table added to MATCH3_CONFIG_TABLES gets its own header and .cpp file in game/gamedata/tables/ (as the
// others) and a line above.
#define MATCH3_COUNT_CONFIG_TABLE(Name) +1
static_assert(0 MATCH3_CONFIG_TABLES(MATCH3_COUNT_CONFIG_TABLE) == 27,
              "a configuration table has no header in game/gamedata/tables/");
#undef MATCH3_COUNT_CONFIG_TABLE
