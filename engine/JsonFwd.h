#pragma once
// The project's JSON type (engine/Json.h) declared without the full JSON header, for headers that only name
// it; a unit that builds, reads or writes JSON includes engine/Json.h.

#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}  // namespace engine
