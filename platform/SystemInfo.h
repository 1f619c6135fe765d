#pragma once
// Stand-in for the engine's device identifier: a 32-hex-digit id drawn from the engine's seeded generator the
// first time it is asked for on an install and kept in the private file "DeviceIdentifier", so it stays the
// same across runs, as a device's does.

#include <string>

namespace platform {

// The current engine's device identifier.
std::string DeviceUniqueIdentifier();

}  // namespace platform
