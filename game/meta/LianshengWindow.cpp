#include "game/meta/LianshengWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterLianshengWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<LianshengWindow>(assets, "LianshengWindow");
}
