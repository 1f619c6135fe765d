#pragma once
// The level scene's booster bar, as far as the turn loop reaches it: a chosen booster waits for its target,
// which UseProp reads while the board is not busy. Applies no booster yet.

#include "engine/Object.h"

class GameSceneProp : public engine::Component {
 public:
  static GameSceneProp* Instance();
  bool selectProp = false;
  void UseProp();
  // Shows or hides the developer panel's debug object.
  void SetDebug(bool isShow);
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
