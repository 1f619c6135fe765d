#pragma once
// The named countdowns' manager, a component of "[GameEntry]".

#include "engine/Object.h"

class CountDownTimerManager : public engine::Component {
 public:
  static CountDownTimerManager* Instance();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
