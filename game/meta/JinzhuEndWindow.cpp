#include "game/meta/JinzhuEndWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterJinzhuEndWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<JinzhuEndWindow>(assets, "JinzhuEndWindow");
}
