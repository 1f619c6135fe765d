#include "game/meta/LevelChestTipWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterLevelChestTipWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<LevelChestTipWindow>(assets, "LevelChestTipWindow");
}
