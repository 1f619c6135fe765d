#pragma once
// The map's one-time chest guides. Until they are built no guide runs; a chest tap still tells the guide.

#include "engine/Object.h"

class LevelSceneGuid : public engine::Component {
 public:
  static LevelSceneGuid* Instance();
  // Whether a map guide runs now (false without the component).
  static bool IsGuiding();

  bool isGuiding = false;
  int guidClicks = 0;

  // A guided icon was tapped.
  void GuidClick() { ++guidClicks; }

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
