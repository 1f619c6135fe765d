#pragma once
// The bridge to the app's iOS layer.

#include "engine/Object.h"

class IOSManager : public engine::Component {
 public:
  static IOSManager* Instance();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
