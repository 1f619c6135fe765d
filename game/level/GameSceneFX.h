#pragma once
// The level scene's effect controller, as far as the board and the level scene reach it: the praise banner
// of a cascade, the advert gift bubble at a swap and the five-moves-left effect. Shows none of them yet.

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"

class GameSceneFX : public engine::Component {
 public:
  static GameSceneFX* Instance();
  bool isUsingMQ = false;  // a hairball burst is under way
  // The praise banner for a cascade of `combo` steps.
  void PlayCombo(int combo);
  // The once-per-level gift bubble at pos, as a sequence its caller owns.
  engine::Sequence PlayADSLibao(engine::Vec2 pos);
  // The gift bubble while it is shown.
  engine::Handle<engine::GameObject> adsObj;
  // Five moves are left.
  void Play5MoveAnim();
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
