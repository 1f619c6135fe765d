#pragma once
// The win-streak window. Until it is built it is a plain window on the Normal layer that keeps the flag of its
// last InitWinning: true when a win has just moved the streak on, false when the player only looks.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class LianshengWindow : public UIWindowBase {
 public:
  bool isAdd = false;
  int initWinningCalls = 0;
  void InitWinning(bool add) {
    isAdd = add;
    ++initWinningCalls;
  }
};

// Registers the window's template "UI/LianshengWindow/LianshengWindow".
void RegisterLianshengWindowTemplate(engine::Assets& assets);
