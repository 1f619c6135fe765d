#pragma once
// The celebration of a won level: a cheer, the backdrop darkening, fireworks, and after 0.8 s the mascot's
// celebration, whose first completed clip closes the window. Its close hands over to the win sequence
// (GameScene::TipWinEnd).

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Assets;
class Image;
}  // namespace engine

class TipWinWindow : public UIWindowBase {
 public:
  static constexpr const char* kFireworks = "FXPre/UI/fx_ui_shengli_yanhua/fx_ui_shengli_yanhua";
  static constexpr const char* kRole = "FXPre/Role/fx_role_win/fx_role_win";
  static constexpr double kRoleDelay = 0.8;

  engine::Handle<engine::Image> maskImage;  // the dark backdrop
  engine::Handle<engine::GameObject> roleObj;
  engine::Handle<engine::GameObject> yanhuaObj;

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;

  engine::Sequence PlayRole();

 private:
  // Closes the window with its exit animation, once per opening.
  void CloseOnce();
  void DestroyEffects();
  bool closing_ = false;
};

// The window, its fireworks and the mascot's celebration.
void RegisterTipWinTemplates(engine::Assets& assets);
