/*
 * Opens and closes the settings fan: the music, sound and exit buttons slide out from the settings
 * button and back. ClickSetting checks whether a tap is allowed, flips isShowSetting and starts
 * Open or Close. isMoving stays set until the last button's tween completes, so the two animations
 * cannot overlap. Music and sound states live in GameEntry and are only mirrored by Refresh.
 */
#include "game/level/GameSceneSetting.h"

#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameEntry.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/level/ExitGameWindow.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneProp.h"

namespace {

void Show(engine::GameObject* obj, bool on) {
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

void SetOrder(engine::GameObject* obj, int order) {
  if (!obj) return;
  if (auto* canvas = obj->GetComponent<engine::Canvas>()) canvas->sortingOrder = order;
}

// The button's anchored y to `y` in 0.2 s after `delay`.
engine::Tween MoveY(engine::GameObject& obj, float y, double delay) {
  // Keeps the current x and returns the tween, so a caller can hang its completion step on it.
  engine::UIRect& rect = engine::RectOf(obj);
  return engine::TweenAnchoredPosition(rect, {rect.anchoredPosition().x, y}, 0.2).SetDelay(delay);
}

}  // namespace

GameSceneSetting* GameSceneSetting::Instance() { return StaticInstance<GameSceneSetting>::Get(); }

void GameSceneSetting::OnCreate() { StaticInstance<GameSceneSetting>::Set(this); }

void GameSceneSetting::OnStart() {
  Show(objDebugSwith.get(), false);
  isShowSetting = false;
  // The buttons start hidden on top of the settings button, which is where the first opening
  // slides them out from.
  for (engine::GameObject* obj : {musicObj.get(), soundObj.get(), exitObj.get()}) {
    if (!obj) continue;
    Show(obj, false);
    if (engine::Image* btn = SettingBtn.get()) obj->transform().SetPosition(btn->transform().position());
  }
  Show(settingDownBtn.get(), false);
  if (engine::Image* bg = settingBG.get()) bg->SetAlpha(0);
  Refresh();
  Show(settingBGButton.get(), false);
}

void GameSceneSetting::Refresh() {
  Show(MusicClose.get(), !GameEntry::GetMusic());
  Show(SFXClose.get(), !GameEntry::GetSFX());
}

// Turned off while the fan moves and back on by the last tween's completion, so buttons don't play
// their press animation in mid-slide.
void GameSceneSetting::SetFeedback(bool normal) {
  engine::GameObject* settingObj = SettingBtn ? &SettingBtn->gameObject() : nullptr;
  for (engine::GameObject* obj : {settingObj, musicObj.get(), soundObj.get(), exitObj.get()})
    if (obj)
      if (auto* feel = obj->GetComponent<ButtonAnimation>())
        feel->ChangeStates(normal ? BtnState::Nomal : BtnState::Disabled);
}

// Refused while the tutorial forbids it, while a booster is selected, and once the level is won. A
// tap during the animation still clicks but changes nothing.
void GameSceneSetting::ClickSetting() {
  if (!GameGuideManage::Instance().UseStting()) return;
  if (const GameSceneProp* prop = GameSceneProp::Instance(); prop && prop->selectProp) return;
  if (const GameScene* scene = GameScene::Instance(); scene && scene->isWin) return;
  AudioPlayManager::PlaySFX2D("button");
  if (isMoving) return;
  isMoving = true;
  isShowSetting = !isShowSetting;
  if (isShowSetting)
    Open();
  else
    Close();
}

// The moves are staggered: exit ends at 0.2 s, sound at 0.3 s and music at 0.4 s. Music is the
// last to arrive, so its completion ends the animation.
void GameSceneSetting::Open() {
  if (engine::Image* bg = settingBG.get()) engine::TweenAlpha(*bg, kOpenAlpha, 0.3);
  if (engine::Image* btn = SettingBtn.get()) {
    btn->SetSprite(closeImg);
    // One above the 46 given to the fan's buttons, so the settings button covers them where they
    // overlap; closing restores the same gap with 32 and 31.
    SetOrder(&btn->gameObject(), 47);
  }
  Show(settingDownBtn.get(), true);
  for (engine::GameObject* obj : {exitObj.get(), soundObj.get(), musicObj.get()}) {
    if (!obj) continue;
    Show(obj, true);
    engine::TweenScale(obj->transform(), 1.0f, 0.2);
    SetOrder(obj, 46);
  }
  if (engine::GameObject* exit = exitObj.get()) MoveY(*exit, kExitY, 0);
  if (engine::GameObject* sound = soundObj.get()) MoveY(*sound, kSoundY, 0.1);
  // The completion runs later, so it goes through a handle and is skipped if this component is
  // gone.
  engine::Handle<GameSceneSetting> self(this);
  if (engine::GameObject* music = musicObj.get()) {
    MoveY(*music, kMusicY, 0.2).OnComplete([self] {
      if (GameSceneSetting* s = self.get()) {
        s->SetFeedback(true);
        s->isMoving = false;
      }
    });
  } else {
    isMoving = false;
  }
  SetFeedback(false);
  Show(settingBGButton.get(), true);
  if (GameSceneProp::isDebug()) Show(objDebugSwith.get(), true);
}

// Folds in the reverse order, music first and exit last at 0.4 s, so here exit carries the closing
// step.
void GameSceneSetting::Close() {
  if (engine::Image* bg = settingBG.get()) engine::TweenAlpha(*bg, 0.0f, 0.3);
  if (engine::Image* btn = SettingBtn.get()) btn->SetSprite(settingImg);
  Show(settingDownBtn.get(), false);
  engine::Handle<GameSceneSetting> self(this);
  // Shrinks to 0.8, which gives the next opening something to grow back from.
  auto fold = [](engine::GameObject* obj, double delay) -> engine::Tween {
    engine::TweenScale(obj->transform(), 0.8f, 0.2).SetDelay(delay);
    return MoveY(*obj, kClosedY, delay);
  };
  // Runs only after the slide, since hiding a button earlier would cut its animation short. It
  // takes a handle because the button may be gone by then.
  auto park = [](const engine::Handle<engine::GameObject>& obj) {
    SetOrder(obj.get(), 31);
    Show(obj.get(), false);
  };
  if (engine::GameObject* music = musicObj.get()) fold(music, 0).OnComplete([park, h = musicObj] { park(h); });
  if (engine::GameObject* sound = soundObj.get()) fold(sound, 0.1).OnComplete([park, h = soundObj] { park(h); });
  auto done = [self, park] {
    GameSceneSetting* s = self.get();
    if (!s) return;
    s->SetFeedback(true);
    park(s->exitObj);
    if (engine::Image* btn = s->SettingBtn.get()) SetOrder(&btn->gameObject(), 32);
    s->isMoving = false;
  };
  if (engine::GameObject* exit = exitObj.get())
    fold(exit, 0.2).OnComplete(done);
  else
    done();
  SetFeedback(false);
  Show(settingBGButton.get(), false);
  Show(objDebugSwith.get(), false);
}

void GameSceneSetting::ClickMusic() {
  AudioPlayManager::PlaySFX2D("button");
  // Switched before Refresh, which reads the new state back to show or hide the crossed-out mark.
  GameEntry::SetMusic();
  Refresh();
}

void GameSceneSetting::ClickSound() {
  // Toggled first, so the click is heard only when sound comes on.
  GameEntry::SetSFX();
  AudioPlayManager::PlaySFX2D("button");
  Refresh();
}

void GameSceneSetting::ClickExit() {
  AudioPlayManager::PlaySFX2D("button");
  // Folds the fan if ClickSetting allows it; the exit window opens either way.
  ClickSetting();
  UIManager::OpenUIWindow<ExitGameWindow>();
}
