#pragma once
#include "platform/engine/app_options.h"

namespace hunt {
class World;
}

namespace hunt::physics_module {
// Collider, BoxCollider, SphereCollider, CapsuleCollider, Terrain, TerrainCollider, RigidBody
// and the FlatArea record.
void registerTypes();
// Adds the Physics service.
void install(World& world, const AppOptions& options);
} // namespace hunt::physics_module
