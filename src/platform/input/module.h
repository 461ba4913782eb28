#pragma once
#include "platform/engine/app_options.h"

namespace hunt {
class World;
}

namespace hunt::input_module {
// Input has no component types; the physics types it taps on are registered here too.
void registerTypes();
// Adds the Input service (and Physics, which taps cast through, when missing).
void install(World& world, const AppOptions& options);
} // namespace hunt::input_module
