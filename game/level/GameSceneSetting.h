#pragma once
// The level scene's settings panel, as far as the board reads it: whether it is open. Swap input and the
// turn loop stand still while it is.

#include "engine/Object.h"

class GameSceneSetting : public engine::Component {
 public:
  // The panel of the level scene shown, or null.
  static GameSceneSetting* Instance();
  bool isShowSetting = false;
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
