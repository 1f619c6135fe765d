#pragma once
// The level intro: dims the board, plays the mascot's opening, shows the target icon and goal at the
// clip's first "kaichang" event and slides them right at the later ones, then closes and opens the board
// (CandyGameManage::InitEnd). However the window closes, the board opens once and the mascot goes.

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Assets;
class Image;
class Text;
struct SkeletonEvent;
class SkeletonPlay;
}  // namespace engine

class ReadyGoWindow : public UIWindowBase {
 public:
  static constexpr const char* kRole = "FXPre/Role/fx_role_kaichang/fx_role_kaichang";

  engine::Handle<engine::Image> maskImage;  // the full-screen dimmer
  engine::Handle<engine::GameObject> roleObj;
  engine::Handle<engine::Image> imgTarget;  // the target icon
  engine::Handle<engine::Text> txtTarget;   // the goal count
  int iCount = 0;                           // "kaichang" events seen since opening

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  void OnClose() override;

  void AnimationState_Event(engine::SkeletonPlay& trackEntry, const engine::SkeletonEvent& e);

 private:
  void AnimationComplete();
  // Destroys the mascot and, once per opening, opens the board.
  void EndIntro();
  bool ended_ = false;
};

// The window, the mascot's opening, the flying target icon and the target sprites.
void RegisterReadyGoTemplates(engine::Assets& assets);
