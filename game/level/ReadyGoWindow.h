#pragma once
// The level intro. Until its animation comes it closes on the frame after it opens and then starts the
// level (CandyGameManage::InitEnd).

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/ui/Graphic.h"
#include "game/framework/ui/UIWindowBase.h"

class ReadyGoWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Image> imgTarget;  // the target icon
  engine::Handle<engine::Text> txtTarget;   // the goal count
  void OnOpen() override;

 private:
  engine::Sequence CloseAndStart();
};
