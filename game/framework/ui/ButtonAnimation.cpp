/*
 * Drives one button through press, release and click by starting tweens and tracking a few flags.
 * OnPointerDown takes the game-wide lock and arms isCallBack, OnPointerUp springs the button back,
 * and OnPointerClick spends isCallBack to decide whether m_OnClick runs. The lock is freed by the
 * click or by the pointer leaving, not by the release itself. Separately, the ButtonScale event
 * reaches ButtonPingpong, which leaves the scale alone while a press is in progress.
 */
#include "game/framework/ui/ButtonAnimation.h"

#include "engine/Engine.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "game/app/GameEntry.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/gamedata/tables/DataAudio.h"

namespace {

void PlayButtonSound() {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name), false,
                              1.0f);
}

}  // namespace

void ButtonAnimation::OnCreate() {
  GlobalEvent::AddEvent(GameEventEnum::ButtonScale, EventHandle(*this, &ButtonAnimation::ReceviceButtonScale));
  // The same type: only the animation state is taken.
  SetType(btntype, "");
}

void ButtonAnimation::OnDestroy() {
  GlobalEvent::RemoveEvent(GameEventEnum::ButtonScale, EventHandle(*this, &ButtonAnimation::ReceviceButtonScale));
}

void ButtonAnimation::SetType(BtnType type, const std::string& animName) {
  engine::SkeletonAnimator* skeleton = Animation.get();
  if (!skeleton) return;
  animationState = skeleton;
  AnimationStaticName = animName;
  // AnimationStaticName is already replaced at this point, but with an unchanged type nothing is
  // played and the glow and release time stay as they are.
  if (type == btntype) return;
  btntype = type;
  if (type == BtnType::BREATHE) {
    UpBtnTime = 0.03f;
    engine::TweenScale(transform(), engine::Vec3{1, 1, 1}, 0.01);
    if (engine::Image* glow = glowImg.get()) {
      glow->gameObject().SetActive(true);
      engine::TweenAlpha(*glow, 0.0f, 0.01);
    }
  } else {
    UpBtnTime = 0.045f;
    if (engine::Image* glow = glowImg.get()) glow->gameObject().SetActive(false);
  }
  // A given name loops; without one, only a STATIC button falls back to a single run of "stand".
  if (!animName.empty())
    skeleton->Play(animName, true);
  else if (type == BtnType::STATIC)
    skeleton->Play("stand", false);
}

void ButtonAnimation::ReceviceButtonScale(const ObjectArray& /*objs*/) {
  if (btntype != BtnType::BREATHE && btntype != BtnType::ANIM) return;
  if (engine::Image* glow = glowImg.get(); glow && !glow->gameObject().activeSelf()) glow->gameObject().SetActive(true);
  if (btnstate == BtnState::Disabled) return;
  ButtonPingpong();
}

void ButtonAnimation::ButtonPingpong() {
  if (engine::Image* glow = glowImg.get()) {
    engine::TweenAlpha(*glow, 1.0f, scaleTime1).SetEase(engine::Ease::InSine);
    engine::TweenAlpha(*glow, 0.0f, scaleTime2).SetEase(engine::Ease::OutQuad).SetDelay(scaleTime1);
  }
  // The glow above still runs during a press, but the scale belongs to the press animation until
  // both flags are clear.
  if (isPointDown || isPointDownCheck) return;
  engine::TweenScale(transform(), engine::Vec3{1.04f, 1.04f, 1}, 0.5).SetEase(engine::Ease::InSine);
  // The delay equals the length of the rise, so the scale grows from 0 to 0.5 s and shrinks from
  // 0.5 to 1.2 s, in step with the glow.
  engine::TweenScale(transform(), engine::Vec3{0.97f, 0.97f, 1}, 0.7).SetEase(engine::Ease::OutQuad).SetDelay(0.5);
}

void ButtonAnimation::OnPointerDown(engine::PointerEventData& /*e*/) {
  if (btnstate == BtnState::Disabled) {
    isCallBack = false;
    return;
  }
  if (isPointDown || isPointDownCheck) return;
  if (GameEntry::isButtonDown()) {
    // Disarms the click that may follow, so it plays the sound but does not reach m_OnClick.
    isCallBack = false;
    return;
  }
  GameEntry::isButtonDown() = true;
  isPointDownCheck = true;
  isCallBack = true;
  isPointDown = true;
  lastInvokeTime = static_cast<float>(engine().clock().time());
  // A pulse still running would pull the scale away from the pressed size.
  engine::KillTweens(transform());
  engine::TweenScale(transform(), engine::Vec3{0.9f, 0.9f, 1}, 0.1);
}

void ButtonAnimation::OnPointerUp(engine::PointerEventData& /*e*/) {
  if (btnstate == BtnState::Disabled) {
    isCallBack = false;
    return;
  }
  isPointDown = false;
  // Tweens can outlive the button, so their completions hold a handle and do nothing once it is
  // gone.
  engine::Handle<ButtonAnimation> self(this);
  engine::Tween back = engine::TweenScale(transform(), engine::Vec3{1, 1, 1}, UpBtnTime);
  if (btntype == BtnType::BREATHE)
    back.OnComplete([self] {
      if (ButtonAnimation* b = self.get()) b->ButtonPingpong();
    });
  // The turn to zero also works as a timer: isPointDownCheck stays set for UpBtnTime, and
  // OnPointerDown ignores new presses until then.
  engine::TweenLocalRotationZ(transform(), 0, UpBtnTime).OnComplete([self] {
    if (ButtonAnimation* b = self.get()) {
      b->isPointDown = false;
      b->isPointDownCheck = false;
    }
  });
}

void ButtonAnimation::OnPointerExit(engine::PointerEventData& /*e*/) {
  if (btnstate == BtnState::Disabled)
    isCallBack = false;
  else
    GameEntry::isButtonDown() = false;
}

void ButtonAnimation::OnPointerClick(engine::PointerEventData& /*e*/) {
  if (btnstate == BtnState::Nomal) {
    PlayButtonSound();
    if (isCallBack) {
      engine::Handle<ButtonAnimation> self(this);
      engine::TweenScale(transform(), engine::Vec3{1, 1, 1}, UpBtnTime).OnComplete([self] {
        if (ButtonAnimation* b = self.get()) b->m_OnClick.Invoke();
      });
    }
    GameEntry::isButtonDown() = false;
  }
  // One press allows one click; the next needs a new OnPointerDown to arm it.
  isCallBack = false;
}
