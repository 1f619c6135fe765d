#pragma once
// The star chest tapped before it can be opened: how many stars are still missing.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}

class StarChestTipWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Text> infoText, StarChestTip_title, StarChestTip_tip, StarChestTip_btn;

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};

// Registers the window's template "UI/StarChestTipWindow/StarChestTipWindow".
void RegisterStarChestTipWindowTemplate(engine::Assets& assets);
