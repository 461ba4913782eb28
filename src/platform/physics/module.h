#pragma once

namespace platform {
class World;
}

namespace platform::physics_module {
// Collider, BoxCollider, SphereCollider, CapsuleCollider, Terrain, TerrainCollider, RigidBody
// and the FlatArea record.
void registerTypes();
// Adds the Physics service.
void install(World& world);
} // namespace platform::physics_module
