#pragma once
// The feel of the game's buttons: a button shrinks while pressed and springs back when released, the click
// sound plays, and the click handlers run once the release animation has finished. Only one button can be
// pressed at a time in the whole game (GameEntry::isButtonDown is the lock); a press that starts while
// another button holds the lock never clicks. Breathing buttons pulse and glow on the ButtonScale beat that
// the map raises; animated buttons glow on it and loop a skeletal idle animation.

#include <string>

#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/WidgetEvent.h"
#include "game/framework/core/ObjectArray.h"

namespace engine {
class SkeletonAnimator;
}  // namespace engine

enum class BtnType { STATIC = 0, BREATHE = 1, ANIM = 2 };
enum class BtnState { Nomal = 0, Disabled = 1 };

class ButtonAnimation : public engine::Component,
                        public engine::PointerDownReceiver,
                        public engine::PointerUpReceiver,
                        public engine::PointerExitReceiver,
                        public engine::PointerClickReceiver {
 public:
  // The beat: the rising half lasts scaleTime1, the falling half scaleTime2 and starts after scaleTime1.
  static constexpr float scaleTime1 = 0.5f;
  static constexpr float scaleTime2 = 0.7f;

  ButtonAnimation() = default;
  explicit ButtonAnimation(BtnType type, BtnState state = BtnState::Nomal) : btntype(type), btnstate(state) {}

  // Template data; btntype changes only through SetType.
  BtnType btntype = BtnType::STATIC;
  BtnState btnstate = BtnState::Nomal;
  engine::Handle<engine::Image> glowImg;
  engine::Handle<engine::SkeletonAnimator> Animation;
  engine::Handle<engine::SkeletonAnimator> animationState;
  std::string AnimationStaticName;
  engine::WidgetEvent<> m_OnClick;

  bool isCallBack = false;
  bool isPointDown = false;
  bool isPointDownCheck = false;
  float lastInvokeTime = 0;
  float UpBtnTime = 0.1f;

  // Changes the kind and the idle animation; a button without a skeletal graphic keeps everything as it is.
  void SetType(BtnType type, const std::string& animName);
  void ChangeStates(BtnState state) { btnstate = state; }
  // The ButtonScale handler; its arguments are not used.
  void ReceviceButtonScale(const ObjectArray& objs);
  // One beat of glow and pulse.
  void ButtonPingpong();

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

  void OnCreate() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }
};
