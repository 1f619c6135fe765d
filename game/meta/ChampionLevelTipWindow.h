#pragma once
// Shown after a win once the last level is passed: its content is fixed in its layout.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class ChampionLevelTipWindow : public UIWindowBase {
 public:
  void OnOpen() override {}
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};

// Registers the window's template "UI/ChampionLevelTipWindow/ChampionLevelTipWindow".
void RegisterChampionLevelTipWindowTemplate(engine::Assets& assets);
