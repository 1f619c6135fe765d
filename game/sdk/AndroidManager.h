#pragma once
// The bridge to the app's Android layer.

#include "engine/Object.h"

class AndroidManager : public engine::Component {
 public:
  static AndroidManager* Instance();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
