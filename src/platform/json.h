#pragma once
// The game's JSON: member order is kept, and compact dump() gives the stored
// form of plain records byte for byte.
#include <nlohmann/json.hpp>

namespace dd {
using Json = nlohmann::ordered_json;  // json_fwd.h names the same type
}  // namespace dd
