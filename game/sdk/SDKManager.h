#pragma once
// Creates the kept bridge and SDK objects at load.

#include "engine/Object.h"

class SDKManager : public engine::Component {
 public:
  // Load-time hook: "AndroidManager", "IOSManager", "AdsSdkMgr", "ShuShuMgr", "NotifyManager" and
  // "SDKManager", in this order, each with the component of its name, all kept across scene changes.
  static void Init();
  // The build-wide switch that bypasses every SDK: always off.
  static bool IsCloseAllSDK() { return false; }

  bool WantsUpdate() const override { return false; }
};
