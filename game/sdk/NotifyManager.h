#pragma once
// The local reminders' manager.

#include "engine/Object.h"

class NotifyManager : public engine::Component {
 public:
  static NotifyManager* Instance();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
