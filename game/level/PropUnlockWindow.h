#pragma once
// The notice of a booster unlocked after a win. Until it is built it is a plain window on the Normal layer.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class PropUnlockWindow : public UIWindowBase {};

// Registers the window's template "UI/PropUnlockWindow/PropUnlockWindow".
void RegisterPropUnlockWindowTemplate(engine::Assets& assets);
