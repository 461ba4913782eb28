#pragma once
// What the script driver's aim, fire and teleport commands do to the player. Each returns an
// error text, empty when it was done.
#include <string>

#include "platform/engine/world.h"

namespace platform {

// Turns the view at once at `point`.
std::string kitAim(World& world, Vec3 point);
// Fires the current weapon once, at once, as its fire button would.
std::string kitFire(World& world);
// Moves the player to (x, z) of `point`, standing on the ground beneath (or above) it.
std::string kitTeleport(World& world, Vec3 point);
// Moves the player onto the ground `distance` metres from `target`, at a spot from which the
// eye has a clear line of sight to it.
std::string kitTeleportNear(World& world, SceneObject& target, float distance);
// Where `aim` looks on an object: the centre of its body collider, else its position.
Vec3 kitAimPoint(const SceneObject& target);

} // namespace platform
