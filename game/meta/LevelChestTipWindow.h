#pragma once
// What the level chest holds, shown when it is tapped before it can be opened.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class LevelChestTipWindow : public UIWindowBase {};

// Registers the window's template "UI/LevelChestTipWindow/LevelChestTipWindow".
void RegisterLevelChestTipWindowTemplate(engine::Assets& assets);
