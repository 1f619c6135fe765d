#include "game/meta/ChampionLevelTipWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterChampionLevelTipWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<ChampionLevelTipWindow>(assets, "ChampionLevelTipWindow");
}
