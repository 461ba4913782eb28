#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
}

namespace platform::physics_module {
// Collider, BoxCollider, SphereCollider, CapsuleCollider, Terrain, TerrainCollider, RigidBody
// and the FlatArea record.
void registerTypes();
// Adds the Physics service.
void install(World& world, const AppOptions& options);
} // namespace platform::physics_module
