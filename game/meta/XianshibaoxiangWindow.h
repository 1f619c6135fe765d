#pragma once
// The limited-time chest window. Until it is built it is a plain window on the Normal layer.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class XianshibaoxiangWindow : public UIWindowBase {};

// Registers the window's template "UI/XianshibaoxiangWindow/XianshibaoxiangWindow".
void RegisterXianshibaoxiangWindowTemplate(engine::Assets& assets);
