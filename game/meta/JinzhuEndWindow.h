#pragma once
// The piggy bank's break, shown once its purchase is fulfilled. The saved coins are credited by the purchase
// itself, before the window opens; the window only shows the break with the amount paid out. Until the piggy
// bank's windows are built it keeps the amount and is otherwise a plain window.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class JinzhuEndWindow : public UIWindowBase {
 public:
  int paidGold = 0;  // the saved coins the purchase paid out
  void ShowBreak(int gold) { paidGold = gold; }
};

// Registers the window's template "UI/JinzhuEndWindow/JinzhuEndWindow".
void RegisterJinzhuEndWindowTemplate(engine::Assets& assets);
