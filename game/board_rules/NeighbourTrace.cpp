/*
 * Passes each reported call name straight to the sink in engine-local storage, or drops it when
 * that is empty.
 */
#include "game/board_rules/NeighbourTrace.h"

#include "game/framework/core/EngineLocal.h"

namespace {
struct TraceSlot {
  NeighbourTraceSink sink;
};
}  // namespace

NeighbourTraceSink& NeighbourTrace() { return EngineLocal<TraceSlot>().sink; }

void TraceNeighbourCall(std::string_view call) {
  if (const NeighbourTraceSink& sink = NeighbourTrace()) sink(call);
}
