#pragma once
// The level scene's effect controller, as far as the board reaches it: the praise banner of a cascade and
// the advert gift bubble at a swap. Shows neither yet.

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
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
