#include "game/meta/BuyLivesWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterBuyLivesWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<BuyLivesWindow>(assets, "BuyLivesWindow");
}
