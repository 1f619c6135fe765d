/*
 * Restarts a tip's move and fade on each call, dropping whatever an earlier call left running.
 */
#include "game/map/MapTip.h"

#include "engine/Object.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"

void PlayRisingTip(engine::Text& tip, engine::Vec3 from, engine::Vec3 to) {
  engine::Transform& at = tip.transform();
  engine::Outline* outline = tip.GetComponent<engine::Outline>();
  tip.gameObject().SetActive(true);
  // Without this, a replay would be faded out early by the previous call's delayed alpha tween.
  engine::KillTweens(tip);
  engine::KillTweens(at);
  if (outline) engine::KillTweens(*outline);
  engine::TweenAlpha(tip, 1, 0.01);
  if (outline) engine::TweenAlpha(*outline, 1, 0.01);
  engine::MakeTweenSequence()
      .Append(engine::TweenLocalPosition(at, from, 0.01))
      .Append(engine::TweenLocalPosition(at, to, 1));
  engine::TweenAlpha(tip, 0, 1).SetDelay(1);
  if (outline) engine::TweenAlpha(*outline, 0, 1).SetDelay(1);
}
