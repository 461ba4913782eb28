#pragma once
// The whole state of a running game as one JSON object (the driver's `dump`), and the stored
// keys read with their own types.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace platform {
class Store;
} // namespace platform

namespace hunt {
using namespace ::platform;

// The stored value of a key with its own type (int, float or text); nullopt when missing.
std::optional<Value> storedValue(const Store& store, std::string_view key);

// {"scene", "sceneIndex", "timescale", "time", "frame", "objects": [tree with active flags and
// components with their reflected fields and properties], "statics": {Type: {name: value}},
// "keys": {name: {"type", "value"}}, "hostCalls": [...], "log": last line}, on one line
// (text that is not UTF-8 replaced).
std::string dumpState(World& world);

} // namespace hunt
