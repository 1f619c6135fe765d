#pragma once
// The purchase-done window, opened when bought coins are added at once (from the shop window or a level).

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}

class PurchaseWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Text> Purchase_title;
  engine::Handle<engine::Text> Purchase_info;
  engine::Handle<engine::Text> Purchase_btn;

  // Sets the three texts from the language keys of the same names.
  void OnOpen() override;
};

// Registers the window's template "UI/PurchaseWindow/PurchaseWindow".
void RegisterPurchaseWindowTemplate(engine::Assets& assets);
