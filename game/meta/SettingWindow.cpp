#include "game/meta/SettingWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterSettingWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<SettingWindow>(assets, "SettingWindow");
}
