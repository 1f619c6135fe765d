#pragma once
// The limited-time chest: keys collected out of 10 with the time left, or, with every key in, the open
// button that leads to the chest window (chest type 3). The window closes itself once the chest has ended.
// Its two hint fields take each other's texts (the field Xianshibaoxiang_tip shows the text
// Xianshibaoxiang_tip2 and the other way round), as the texts were written for that layout.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class XianshibaoxiangWindow : public UIWindowBase {
 public:
  static constexpr double kOpenDelay = 0.2;

  engine::Handle<engine::GameObject> UnFullObj, FullObj;
  engine::Handle<engine::Image> UnFullProgress;
  engine::Handle<engine::Text> UnFullProgressText, UnFullTime;
  bool isOpen = false;  // the player chose to open the chest
  engine::Handle<engine::Text> Xianshibaoxiang_title, Xianshibaoxiang_tip, Xianshibaoxiang_tip2, Xianshibaoxiang_btn;

  void OnOpen() override;
  void OnRefresh() override {}
  // The open button.
  void OpenBaoxiang();
  // The completion at once; 0.2 s later the chest window when the open button closed this one.
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;

  // Refreshes the time left and closes once the chest is no longer open.
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }
};

// Registers the window's template "UI/XianshibaoxiangWindow/XianshibaoxiangWindow".
void RegisterXianshibaoxiangWindowTemplate(engine::Assets& assets);
