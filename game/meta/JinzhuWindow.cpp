#include "game/meta/JinzhuWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterJinzhuWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<JinzhuWindow>(assets, "JinzhuWindow");
}
