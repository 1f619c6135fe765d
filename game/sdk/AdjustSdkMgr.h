#pragma once
// The attribution SDK's event call. Its body sends nothing; each call is kept with its arguments.

#include <utility>
#include <vector>

#include "game/sdk/AnalyticsEnums.h"

class AdjustSdkMgr {
 public:
  static void AddAdjustEvent(EMEventID id, double revenue = 0);
  static const std::vector<std::pair<EMEventID, double>>& Events();
};
