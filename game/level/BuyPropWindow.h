#pragma once
// The booster purchase window. Until its packs come it only records the booster on sale.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class BuyPropWindow : public UIWindowBase {
 public:
  int propID = 0;  // the booster on sale, 1-6
  void InitBuyProp(int id);
};

// Registers the window's template "UI/BuyPropWindow/BuyPropWindow".
void RegisterBuyPropWindowTemplate(engine::Assets& assets);
