#include "game/meta/StarChestTipWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterStarChestTipWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<StarChestTipWindow>(assets, "StarChestTipWindow");
}
