#include "game/meta/GameShopWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterGameShopWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<GameShopWindow>(assets, "GameShopWindow");
}
