#pragma once
// The developer cheat window (coins, lives, boosters, progress). It exists in developer builds only.

#if MATCH3_DEV_TOOLS

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class CDKWindow : public UIWindowBase {};

// Registers the window's template "UI/CDKWindow/CDKWindow".
void RegisterCDKWindowTemplate(engine::Assets& assets);

#endif
