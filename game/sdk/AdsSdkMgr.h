#pragma once
// The game's entry to rewarded and interstitial adverts.

#include "engine/Object.h"

class AdsSdkMgr : public engine::Component {
 public:
  static AdsSdkMgr* Instance();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
