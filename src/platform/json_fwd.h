#pragma once
// The game's JSON type by name only, for headers that pass it along; code
// that reads or builds values includes "json.h".
#include <nlohmann/json_fwd.hpp>

namespace dd {
using Json = nlohmann::ordered_json;
}  // namespace dd
