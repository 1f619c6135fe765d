#pragma once
// The rating prompt.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class RateUsWindow : public UIWindowBase {};

// Registers the window's template "UI/RateUsWindow/RateUsWindow".
void RegisterRateUsWindowTemplate(engine::Assets& assets);
