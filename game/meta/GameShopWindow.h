#pragma once
// The shop window (opened from a level and from the map's offers). Until the shop is built it is a plain
// window on the Normal layer.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class GameShopWindow : public UIWindowBase {};

// Registers the window's template "UI/GameShopWindow/GameShopWindow".
void RegisterGameShopWindowTemplate(engine::Assets& assets);
