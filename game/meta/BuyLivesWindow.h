#pragma once
// The buy-lives window, opened when the player has no life left. Its offers come with the store.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class BuyLivesWindow : public UIWindowBase {};

// Registers the window's template "UI/BuyLivesWindow/BuyLivesWindow".
void RegisterBuyLivesWindowTemplate(engine::Assets& assets);
