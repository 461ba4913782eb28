#pragma once
// JSON for the places that speak it (the scene files' loader, the driver's dumps): the parser's
// type under a short name, and a reflected value written as JSON.
#include <nlohmann/json.hpp>

#include "platform/engine/value.h"

namespace platform {

using Json = nlohmann::json;

Json valueToJson(const Value& v);

} // namespace platform
