#pragma once
// A ready-made window that plays the default animations, each as a sequence of its own that ends one end of
// frame later. The map opens it while its own sequences run; what it shows comes from its template.

#include "game/framework/ui/UIWindowBase.h"

class UIMaskWindow : public UIWindowBase {
 public:
  void OnOpen() override {}
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};
