#pragma once
// The level scene's mascot, as far as the board reaches it: an animation asked for by event name. Plays
// nothing yet.

#include <string>

#include "engine/Object.h"

class GameSceneRole : public engine::Component {
 public:
  static GameSceneRole* Instance();
  void PlayAnim(const std::string& name, const std::string& oldName);
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
