#include "game/meta/XianshibaoxiangWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterXianshibaoxiangWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<XianshibaoxiangWindow>(assets, "XianshibaoxiangWindow");
}
