/*
 * Shows a one-line tip and hides it again when its rise ends. OnStart notes the text's resting
 * height and hides it. Tip puts the text back at that height, shows it and starts two tweens, one
 * for scale and one for height. The completion of the height tween returns the text to rest, so
 * each later tip starts from the same place.
 */
#include "game/level/GameTopTip.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"

GameTopTip* GameTopTip::Find() { return engine::Current().FindObjectOfType<GameTopTip>(); }

void GameTopTip::OnStart() {
  engine::Text* text = txtTip.get();
  if (!text) return;
  fTipDefaultPosY = text->transform().localPosition().y;
  text->gameObject().SetActive(false);
}

void GameTopTip::Tip(const std::string& strText) {
  engine::Text* text = txtTip.get();
  if (!text) return;
  // Before the first frame the resting y is not read yet.
  if (fTipDefaultPosY == std::numeric_limits<float>::lowest()) fTipDefaultPosY = text->transform().localPosition().y;
  text->gameObject().SetActive(true);
  text->SetText(strText);
  engine::Transform& t = text->transform();
  const engine::Vec3 at = t.localPosition();
  // Only y goes back to the resting height, since an interrupted tip may have left the text
  // partway up.
  t.SetLocalPosition({at.x, fTipDefaultPosY, 0});
  t.SetLocalScale({0.5f, 0.5f, 1});
  bTipFlying = true;
  // Must come before the new tweens. With a second tip 1.5 seconds after the first, the old rise
  // would otherwise end 0.5 seconds into the new one and hide it.
  engine::KillTweens(t);
  engine::TweenScale(t, engine::Vec3{1, 1, 1}, kGrowSeconds);
  // The completion runs up to two seconds later, so it holds a handle and checks it instead of
  // keeping a bare this.
  engine::Handle<GameTopTip> self(this);
  engine::TweenLocalPositionY(t, fTipDefaultPosY + kRise, kRiseSeconds).OnComplete([self] {
    GameTopTip* tip = self.get();
    if (!tip) return;
    tip->bTipFlying = false;
    if (engine::Text* txt = tip->txtTip.get()) {
      engine::Transform& tt = txt->transform();
      tt.SetLocalPosition({tt.localPosition().x, tip->fTipDefaultPosY, tt.localPosition().z});
      txt->gameObject().SetActive(false);
    }
  });
}
