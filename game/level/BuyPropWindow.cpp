#include "game/level/BuyPropWindow.h"

#include "game/app/TemplateWidgets.h"

void BuyPropWindow::InitBuyProp(int id) { propID = id; }

void RegisterBuyPropWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<BuyPropWindow>(assets, "BuyPropWindow");
}
