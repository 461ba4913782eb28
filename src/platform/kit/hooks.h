#pragma once
// The places where the game plugs its own logic into the kit. The kit calls these; the game
// installs them in the world when its module is installed. Unset hooks do nothing.
#include <functional>

#include "platform/engine/math.h"

namespace platform {

struct RaycastHit;
class Arrow;
class World;

struct KitHooks {
    // A shot, a pellet or a melee blow found `hit`; `secondCast` is true only for the ray
    // that went on through water.
    std::function<void(const RaycastHit& hit, Vec3 dir, bool secondCast)> weaponHit;
    // A flying arrow struck `hit` (after it stuck, before the kit's damage and impact).
    std::function<void(Arrow& arrow, const RaycastHit& hit)> arrowHit;
    // The player's death fade has fully covered the screen.
    std::function<void(World& world)> deathFadeEnd;

    // The world's hooks: none until a module installs them.
    static KitHooks& of(World& world);
};

} // namespace platform
