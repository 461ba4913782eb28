#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
}

namespace platform::nav_module {
// NavAgent.
void registerTypes();
// Adds the navigation service, baking each scene's terrains and static colliders when it loads.
void install(World& world, const AppOptions& options);
} // namespace platform::nav_module
