#include "game/level/PropUnlockWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterPropUnlockWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<PropUnlockWindow>(assets, "PropUnlockWindow");
}
