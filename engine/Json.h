#pragma once
// JSON for the whole project: member order is kept, as record files and level files rely on it.

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}  // namespace engine
