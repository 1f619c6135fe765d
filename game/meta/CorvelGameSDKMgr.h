#pragma once
// The publisher's payment SDK wrapper.

#include "engine/Object.h"

class CorvelGameSDKMgr : public engine::Component {
 public:
  static CorvelGameSDKMgr* Instance();

  // Load-time hook: the kept object "CorvelGameSDKMgr" with the component.
  static void Init();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
