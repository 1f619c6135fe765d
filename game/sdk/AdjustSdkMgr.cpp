#include "game/sdk/AdjustSdkMgr.h"

#include "game/framework/core/EngineLocal.h"

namespace {
struct AdjustEvents {
  std::vector<std::pair<EMEventID, double>> events;
};
}  // namespace

void AdjustSdkMgr::AddAdjustEvent(EMEventID id, double revenue) {
  EngineLocal<AdjustEvents>().events.emplace_back(id, revenue);
}

const std::vector<std::pair<EMEventID, double>>& AdjustSdkMgr::Events() { return EngineLocal<AdjustEvents>().events; }
