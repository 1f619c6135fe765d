#pragma once
// The controller of "LoadingScene", the empty scene between two others. On its first frame it tears down what
// must not cross a scene change (windows, event registrations, timers, the countdown cache), then has the cover
// load the target scene and fade out over it.

#include "engine/Object.h"

class LoadingScene : public engine::Component {
 public:
  static LoadingScene* Instance();

  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};
