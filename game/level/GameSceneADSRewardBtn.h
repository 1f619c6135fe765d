#pragma once
// The button on the level's advert gift bubble: asks for the gift's rewarded video.

#include "engine/Object.h"

class GameSceneADSRewardBtn : public engine::Component {
 public:
  void OnClickADS();
  bool WantsUpdate() const override { return false; }
};
