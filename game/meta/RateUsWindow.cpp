#include "game/meta/RateUsWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterRateUsWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<RateUsWindow>(assets, "RateUsWindow");
}
