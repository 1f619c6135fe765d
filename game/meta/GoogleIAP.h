#pragma once
// The store-billing bridge.

#include "engine/Object.h"

class GoogleIAP : public engine::Component {
 public:
  static GoogleIAP* Instance();

  // Load-time hook: the kept object "GoogleIAP" with the component.
  static void Init();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
