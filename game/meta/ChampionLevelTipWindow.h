#pragma once
// The notice that the champion levels are open. Until it is built it is a plain window on the Normal layer.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class ChampionLevelTipWindow : public UIWindowBase {};

// Registers the window's template "UI/ChampionLevelTipWindow/ChampionLevelTipWindow".
void RegisterChampionLevelTipWindowTemplate(engine::Assets& assets);
