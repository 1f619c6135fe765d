/*
 * Runs the effects that lie over the board, using tweens, one-shot sounds and objects created by
 * path. A banner slides in, waits on a timer and slides out, with comboMove held throughout so
 * that two never overlap. The gift flies from a board position to its parent, then hands over to
 * ADSLibaoPlayAnim, which wakes its button and opens it. Tween callbacks reach their objects
 * through handles, since the level can be torn down while they wait.
 */
#include "game/level/GameSceneFX.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/sdk/AliyunLog.h"

namespace {

struct Banner {
  int from;  // the least step count
  const char* name;
  // Seconds from the call until the banner starts to leave, so the slide in is part of it.
  double stay;
};
// By falling step count: image, animation and sound share the name.
constexpr Banner kBanners[] = {
    {10, "unbelievable", 1.8},
    {8, "perfect", 1.6},
    {6, "great", 1.6},
    {4, "good", 1.6},
};

// Turns a failed creation into a log line and null, so a missing effect never stops the level;
// callers must test the result.
engine::GameObject* Create(const char* path, engine::GameObject* parent) {
  try {
    return &GameObjectManager::CreateGameObject(path, parent);
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameSceneFX: ") + e.what());
    return nullptr;
  }
}

}  // namespace

GameSceneFX* GameSceneFX::Instance() { return StaticInstance<GameSceneFX>::Get(); }

void GameSceneFX::OnCreate() { StaticInstance<GameSceneFX>::Set(this); }

void GameSceneFX::PlayCombo(int combo) {
  TraceNeighbourCall("GameSceneFX::PlayCombo " + std::to_string(combo));
  const GameScene* scene = GameScene::Instance();
  if ((scene && scene->isWin) || comboMove) return;
  const Banner* banner = nullptr;
  // The first match wins, so the table must stay in falling order: 7 steps fail 10 and 8 and take
  // "great", while 3 match nothing and show no banner.
  for (const Banner& b : kBanners)
    if (combo >= b.from) {
      banner = &b;
      break;
    }
  if (!banner) return;
  // Same order as kBanners, because the loop below pairs the two by index.
  engine::Image* images[] = {game_text_unbelievable.get(), game_text_perfect.get(), game_text_great.get(),
                             game_text_good.get()};
  for (size_t k = 0; k < 4; ++k)
    if (images[k]) images[k]->gameObject().SetActive(&kBanners[k] == banner);
  // Calls made while this is set are dropped, not queued.
  comboMove = true;

  engine::UIRect* rect = comboFX.get();
  const std::string clip = banner->name;
  if (rect) {
    // Starts below its resting place; the four steps in take 0.3 + 0.1 + 0.1 + 0.09 = 0.59
    // seconds.
    rect->SetAnchoredPosition({0, -1000});
    engine::Handle<engine::UIRect> holder(rect);
    engine::MakeTweenSequence()
        .Append(engine::TweenAnchoredPosition(*rect, {0, 0}, 0.3).SetEase(engine::Ease::InOutBack))
        .Append(engine::TweenAnchoredPosition(*rect, {0, 10}, 0.1).SetEase(engine::Ease::OutBack))
        .Append(engine::TweenAnchoredPosition(*rect, {0, -10}, 0.1).SetEase(engine::Ease::OutBack))
        .Append(engine::TweenAnchoredPosition(*rect, {0, 0}, 0.09).SetEase(engine::Ease::Linear))
        .OnComplete([holder, clip] {
          engine::UIRect* r = holder.get();
          if (!r) return;
          engine::GameObject* skeleton = Create(kComboSkeleton, &r->gameObject());
          if (!skeleton) return;
          skeleton->transform().SetLocalScale({1, 1, 1});
          if (auto* anim = skeleton->GetComponent<engine::SkeletonAnimator>()) anim->Play(clip, false);
          // The skeleton is a child of the banner, so it also moves along when the banner leaves.
          r->engine().Destroy(*skeleton, kComboSkeletonSeconds);
        });
  }
  AudioPlayManager::PlaySFX2D(banner->name);
  Timer::DelayCallBack(static_cast<float>(banner->stay), TimerCallBack(*this, [this] {
                         engine::UIRect* r = comboFX.get();
                         // Without a banner there is no exit tween to clear the flag, so it is
                         // cleared here.
                         if (!r) {
                           comboMove = false;
                           return;
                         }
                         engine::MakeTweenSequence()
                             .Append(engine::TweenAnchoredPosition(*r, {0, -10}, 0.1).SetEase(engine::Ease::OutBack))
                             .Append(engine::TweenAnchoredPosition(*r, {0, 1000}, 0.3).SetEase(engine::Ease::Linear))
                             .OnComplete([self = engine::Handle<GameSceneFX>(this)] {
                               if (GameSceneFX* fx = self.get()) fx->comboMove = false;
                             });
                       }));
}

void GameSceneFX::Play5MoveAnim() {
  TraceNeighbourCall("GameSceneFX::Play5MoveAnim");
  if (engine::GameObject* fx = Create(k5MoveEffect, uiFXParent.get())) {
    fx->transform().SetLocalPosition({0, 0, 0});
    fx->transform().SetLocalScale({1, 1, 1});
    engine().Destroy(*fx, k5MoveSeconds);
  }
  AudioPlayManager::PlaySFX2D("ui_revive");
}

engine::Sequence GameSceneFX::PlayADSLibao(engine::Vec2 pos) {
  TraceNeighbourCall("GameSceneFX::PlayADSLibao");
  const GameScene* scene = GameScene::Instance();
  // With a scene, 9 moves left and 21 passed levels qualify; 10 moves or 20 levels do not.
  if (addADSReward || (scene && scene->iMoveNum > kGiftMoves) ||
      UserData::Instance().GetUserLevel() <= kGiftAbovePassed)
    co_return;
  AudioPlayManager::PlaySFX2D("ui_item_reward");
  // Set before the first wait, so a second call during the flight ends at the test above.
  addADSReward = true;
  AliyunLog::Instance().AdsLog(EMADType::video, EMAdLocaltion::gameads, EMADState::exposure, EMADPlatform::MoPub);
  engine::GameObject* parent = adsRewardParent.get();
  engine::GameObject* bubble = Create(kGiftBubble, parent);
  if (!bubble) co_return;
  adsObj = bubble;
  engine::Transform& t = bubble->transform();
  const engine::Vec3 start{pos.x, pos.y, 0};
  t.SetPosition(start);
  t.SetLocalScale({1, 1, 1});
  // Flight time grows with distance, 120 units a second: 60 units take 0.5 seconds.
  const float flight = parent ? engine::Distance(start, parent->transform().position()) / 120.0f : 0.0f;
  engine::TweenPosition(t, start + engine::Vec3{0, 0.6f, 0}, 0.3).SetEase(engine::Ease::OutQuad);
  // For a flight of 0.5 this growth ends at 0.55 seconds, just when the delayed shrink below
  // begins (0.3 + 0.25); shrink and flight then both end at 0.8.
  engine::TweenScale(t, 1.44f, 0.3 + flight / 2);

  engine::Handle<GameSceneFX> self(this);
  co_await engine::WaitForSeconds(0.3);
  // The component may be gone after the wait, so this test must come before adsObj or any other
  // member is read.
  if (!self) co_return;
  engine::GameObject* still = adsObj.get();
  if (!still) co_return;
  auto* button = still->GetComponent<ButtonAnimation>();
  // No taps while it flies; ADSLibaoPlayAnim turns the button on again.
  if (button) button->SetEnabled(false);
  engine::Transform& moving = still->transform();
  auto* skeleton = still->GetComponent<engine::SkeletonAnimator>();
  engine::Handle<engine::SkeletonAnimator> anim(skeleton);
  // Tells a bubble that never had a skeleton, which still lands with null, from one whose skeleton
  // was destroyed in flight, where the landing is skipped.
  const bool hasSkeleton = skeleton != nullptr;
  engine::TweenLocalPosition(moving, {0, 0, 0}, flight)
      .SetEase(engine::Ease::InCubic)
      .OnComplete([self, anim, hasSkeleton] {
        engine::SkeletonAnimator* a = anim.get();
        if (!self || (hasSkeleton && !a)) return;
        self->ADSLibaoPlayAnim(a);
      });
  engine::TweenScale(moving, 1.0f, flight / 2).SetDelay(flight / 2).SetEase(engine::Ease::InCubic);
}

void GameSceneFX::ADSLibaoPlayAnim(engine::SkeletonAnimator* skeleton) {
  if (engine::GameObject* bubble = adsObj.get())
    if (auto* button = bubble->GetComponent<ButtonAnimation>()) button->SetEnabled(true);
  AudioPlayManager::PlaySFX2D("ui_sign7");
  // The button and sound above do not depend on a skeleton, so they come first.
  if (!skeleton) return;
  engine::Handle<engine::SkeletonAnimator> anim(skeleton);
  skeleton->Play(kGiftOpen, false)->OnComplete([anim](engine::SkeletonPlay&) {
    if (engine::SkeletonAnimator* a = anim.get()) a->Play(kGiftOpenLoop, true);
  });
}
