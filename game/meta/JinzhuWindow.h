#pragma once
// The piggy-bank window. Until the piggy bank's windows are built it is a plain window on the Normal layer.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class JinzhuWindow : public UIWindowBase {};

// Registers the window's template "UI/JinzhuWindow/JinzhuWindow".
void RegisterJinzhuWindowTemplate(engine::Assets& assets);
