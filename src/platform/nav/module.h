#pragma once

namespace platform {
class World;
}

namespace platform::nav_module {
// NavAgent.
void registerTypes();
// Adds the navigation service, baking each scene's terrains and static colliders when it loads.
void install(World& world);
} // namespace platform::nav_module
