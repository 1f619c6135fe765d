#pragma once
// Stand-in for the engine's device identifier: a 32-hex-digit id drawn from the engine's seeded generator the
// first time it is asked for on an install and kept in the private file "DeviceIdentifier", so it stays the
// same across runs, as a device's does. Within a run it never changes, even when the file cannot be written.

#include <string>

#include "engine/Engine.h"

namespace platform {

class SystemInfo : public engine::EngineSystem {
 public:
  explicit SystemInfo(engine::Engine& eng) : eng_(eng) {}
  const std::string& deviceUniqueIdentifier();

 private:
  engine::Engine& eng_;
  std::string id_;
};

// The current engine's device identifier.
inline std::string DeviceUniqueIdentifier() { return engine::Current().System<SystemInfo>().deviceUniqueIdentifier(); }

}  // namespace platform
