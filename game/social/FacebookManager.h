#pragma once
// The social-network login and the cloud save of progress.

#include "engine/Object.h"

class FacebookManager : public engine::Component {
 public:
  static FacebookManager* Instance();

  // Load-time hook: the kept object "[FacebookManager]" with the component.
  static void Init();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
