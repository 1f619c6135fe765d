/*
 * Draws a two-point line whose far end follows a tweened child object, and plays the hit on the
 * target when the travel time is up. Init puts both points at the start and launches the tween and
 * a timer of equal length; OnUpdate then copies live positions into the line and drives its width.
 * The timer's callback captures no pointer to this component, so the hit does not depend on the
 * line still existing.
 */
#include "game/board_rules/LineAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "game/board/Candy.h"
#include "game/board_rules/EffectManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/PoolObject.h"

namespace {

engine::Vec3 Flat(engine::Vec3 p) { return {p.x, p.y, 0}; }

// A pooled piece can be returned and reused while a handle to it still resolves, so the count
// tells the uses apart; 0 without a PoolObject.
uint64_t UseOf(const Candy& c) {
  const PoolObject* p = c.gameObject().GetComponent<PoolObject>();
  return p ? p->recycleCount() : 0;
}

}  // namespace

void LineAnim::Init(engine::Transform& trs1, engine::Transform& trs2, float time) {
  AudioPlayManager::PlaySFX2D("magic_blast", false, 1);
  const double now = engine().clock().time();
  scaleTime = now;
  startTrs = &trs1.gameObject();
  endTrs = &trs2.gameObject();
  engine::Transform* moving = transform().Find("moveObj");
  obj = moving ? &moving->gameObject() : nullptr;
  if (moving) moving->SetPosition(trs1.position());
  line = GetComponent<engine::LineRenderer>();
  const engine::Vec3 p1 = trs1.position(), p2 = trs2.position();
  if (engine::LineRenderer* l = line.get()) {
    l->SetPosition(0, Flat(p1));
    l->SetPosition(1, Flat(p1));
  }
  distance = std::hypot(p2.x - p1.x, p2.y - p1.y);
  // Longer lines are wider up to a cap: a distance of 10 gives 1.3, 20 or more gives 1.4.
  Width = std::min(1.2f + 0.01f * distance, 1.4f);
  if (engine::LineRenderer* l = line.get()) l->SetWidth(Width);
  // The swell starts 0.4 under full width and, at 0.035 an update, takes 12 updates to reach it.
  nowWidth = Width - 0.4f;
  nowTime = now;
  moveTime = time;
  if (moving) engine::TweenPosition(*moving, p2, moveTime);

  // The arrival acts on the target only while it is the same use of the same piece.
  engine::Handle<Candy> target(trs2.gameObject().GetComponent<Candy>());
  const uint64_t use = target ? UseOf(*target) : 0;
  const bool mq = IsMQ();
  Timer::DelayCallBack(moveTime, TimerCallBack([target, use, mq] {
                         Candy* piece = target.get();
                         if (!piece || UseOf(*piece) != use) return;
                         piece->CCShake();
                         if (EffectManage* fx = EffectManage::Instance())
                           if (engine::GameObject* parent = piece->fxParent.get()) {
                             if (mq)
                               fx->PlayMQHit(*parent);
                             else
                               fx->PlayCaiqiuHit(*parent);
                           }
                         AudioPlayManager::PlaySFX2D("magic_shake", false, 1);
                       }));
}

void LineAnim::OnUpdate() {
  if (isRemove) return;
  engine::LineRenderer* l = line.get();
  if (!l) return;
  const double now = engine().clock().time();
  const double elapsed = now - scaleTime;
  // The steps are per update, not per second: from 1.4 the line takes about 36 updates to thin to
  // 0.5.
  if (elapsed > moveTime && Width > 0.5f) {
    Width -= 0.025f;
    l->SetWidth(Width);
  } else if (elapsed < moveTime && Width > 0) {
    nowWidth += 0.035f;
    l->SetWidth(std::min(nowWidth, Width));
  }
  if (Width < 0.5f) {
    isRemove = true;
    engine().Destroy(gameObject());
    return;
  }
  engine::GameObject* far = obj.get();
  // The tween aims at the position read in Init; past its time the far end is pinned to where the
  // target is now.
  if (now - nowTime > moveTime && far)
    if (engine::GameObject* target = endTrs.get()) far->transform().SetPosition(target->transform().position());
  if (engine::GameObject* start = startTrs.get()) l->SetPosition(0, Flat(start->transform().position()));
  if (far) l->SetPosition(1, Flat(far->transform().position()));
}
