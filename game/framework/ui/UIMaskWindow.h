#pragma once
// A ready-made window that plays the default animations, each as a sequence of its own that ends one end of
// frame later. The map opens it while its own sequences run; what it shows comes from its template.

#include "game/framework/ui/UIWindowBase.h"

class UIMaskWindow : public UIWindowBase {
 public:
  // Counts the openings, so that whoever opened the mask can tell whether it is still that opening.
  int openings = 0;

  void OnOpen() override { ++openings; }
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};
