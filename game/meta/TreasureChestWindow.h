#pragma once
// The chest-opening window of the level map (star, level and limited-time chests).

#include "game/framework/ui/UIWindowBase.h"

class TreasureChestWindow : public UIWindowBase {
 public:
  int chestType = 1;     // 1 star chest, 2 level chest, 3 limited-time chest
  bool isADEnd = false;  // the window shows the video offer (second opening)

  // Readies the window to open a chest of that type.
  void InitTreasureChest(int type, bool isADEnd);
};
