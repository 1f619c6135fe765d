#pragma once
// The map's arrival logic. Until the after-win sequence is built, arriving only ends the start-up: a shown
// input mask closes, the first arrival of the run is marked done and the map's buttons come alive. A landing
// star adds its star chest point; a landing booster icon has no play button reward to show yet.

#include "engine/Object.h"

class LevelSceneEvent : public engine::Component {
 public:
  static LevelSceneEvent* Instance();

  int initCalls = 0;

  void Init();
  void StarChestAdd();
  // The chest icons' labels and looks come with the after-win sequence; until then each call is counted.
  void InitStarBox() { ++initStarBoxCalls; }
  void InitMagicBox() { ++initMagicBoxCalls; }
  int initStarBoxCalls = 0, initMagicBoxCalls = 0;
  void PropReward() {}

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
