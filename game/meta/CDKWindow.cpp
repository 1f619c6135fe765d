#include "game/meta/CDKWindow.h"

#if MATCH3_DEV_TOOLS

#include "game/app/TemplateWidgets.h"

void RegisterCDKWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<CDKWindow>(assets, "CDKWindow");
}

#endif
