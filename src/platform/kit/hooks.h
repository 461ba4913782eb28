#pragma once
// The places where the game plugs its own logic into the kit. The kit calls these; the game
// installs them when its module is installed. Unset hooks do nothing, except the end of the
// death fade, whose default starts the hunt manager's "GameOver" routine by reflection.
#include <functional>

#include "platform/engine/math.h"

namespace hunt {

struct RaycastHit;
class Arrow;
class World;

struct KitHooks {
    // A shot, a pellet or a melee blow found `hit`; `secondCast` is true only for the ray
    // that went on through water.
    static inline std::function<void(const RaycastHit& hit, Vec3 dir, bool secondCast)> weaponHit;
    // A flying arrow struck `hit` (after it stuck, before the kit's damage and impact).
    static inline std::function<void(Arrow& arrow, const RaycastHit& hit)> arrowHit;
    // The player's death fade has fully covered the screen.
    static std::function<void(World& world)> deathFadeEnd;

    // Finds the object named "GameManager", its component of reflected type "GameManager",
    // and starts its routine "GameOver". Reports (and does nothing) when any of them is missing.
    static void startGameOver(World& world);
    // Back to the defaults: no weapon or arrow hook, startGameOver at the end of the fade.
    static void reset();
};

} // namespace hunt
