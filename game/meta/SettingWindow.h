#pragma once
// The settings pop-up of the map. Its buttons come with the settings feature.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class SettingWindow : public UIWindowBase {};

// Registers the window's template "UI/SettingWindow/SettingWindow".
void RegisterSettingWindowTemplate(engine::Assets& assets);
