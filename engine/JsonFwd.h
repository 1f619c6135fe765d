#pragma once
// The project's JSON type, declared only: for headers that name it in signatures (the full header is
// engine/Json.h, for the units that read or write JSON).

#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}  // namespace engine
