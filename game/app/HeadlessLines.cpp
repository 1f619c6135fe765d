/*
 * Passes a headless line to the current engine's sink and then to the engine's log.
 */
#include "game/app/HeadlessLines.h"

#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"

namespace {

struct SinkSlot {
  std::function<void(const std::string&)> sink;
};

}  // namespace

std::function<void(const std::string&)>& HeadlessLineSink() { return EngineLocal<SinkSlot>().sink; }

void HeadlessLine(std::string_view line) {
  // An empty std::function tests false, so with no sink set the line goes to the log alone.
  if (const auto& sink = HeadlessLineSink()) sink(std::string(line));
  engine::LogMessage(line);
}
