#pragma once
// The one-time notice that the pre-level boosters are available, over the start window's slots. It shows and
// hides without the base window's pop; its button closes it.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}

class PropUnlock2Window : public UIWindowBase {
 public:
  engine::Handle<engine::Text> PropUnlock2_info, PropUnlock2_btn;
  engine::Handle<engine::GameObject> maskBG;  // the highlight over the slots

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};

// Registers the window's template "UI/PropUnlock2Window/PropUnlock2Window".
void RegisterPropUnlock2WindowTemplate(engine::Assets& assets);
