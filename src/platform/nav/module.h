#pragma once
#include "platform/engine/app_options.h"

namespace hunt {
class World;
}

namespace hunt::nav_module {
// NavAgent.
void registerTypes();
// Adds the navigation service, baking each scene's terrains and static colliders when it loads.
void install(World& world, const AppOptions& options);
} // namespace hunt::nav_module
