#pragma once
// What the star chest holds, shown when it is tapped before it can be opened.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class StarChestTipWindow : public UIWindowBase {};

// Registers the window's template "UI/StarChestTipWindow/StarChestTipWindow".
void RegisterStarChestTipWindowTemplate(engine::Assets& assets);
