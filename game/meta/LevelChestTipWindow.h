#pragma once
// The level chest tapped before its level is reached: the level at which it opens.

#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}

class LevelChestTipWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Text> infoText, LevelChest_title, LevelChest_tip, LevelChest_btn;

  // "Reach <color=#BA07B6>Level N</color>" and its closing phrase.
  static std::string InfoText(int level);

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};

// Registers the window's template "UI/LevelChestTipWindow/LevelChestTipWindow".
void RegisterLevelChestTipWindowTemplate(engine::Assets& assets);
