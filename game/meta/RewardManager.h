#pragma once
// The reward hub: sign-in rewards, moves and lives bought or earned.

#include "engine/Object.h"

class RewardManager : public engine::Component {
 public:
  static RewardManager* Instance();

  // Load-time hook: the kept object "[RewardManager]" with the component.
  static void Init();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
