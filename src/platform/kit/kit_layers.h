#pragma once
// Which layers the kit's weapons and driver actions treat how. The kit knows its own layers
// (the world's collision, liquids, the player, projectiles); the layers a game puts its
// creatures and characters on are the game's to add when it installs.
#include "platform/engine/service.h"
#include "platform/kit/layer_mask.h"

namespace platform {

class World;

class KitLayers : public Service {
public:
    static KitLayers& of(World& world);

    // What the aim assist casts against, and every later ray of a weapon that has fired.
    LayerMask assist = LayerMask::of({"Liquid Collision", "World Collision"});
    // Layers whose struck objects a weapon wears down (their Damageable).
    LayerMask damaged = LayerMask::of({"Default", "World Collision"});
    // Bodies a teleported player must not stand in, beside the ground.
    LayerMask occupied;
    // What is hunted or spared: it bleeds where struck, and the crosshair marks it in range.
    LayerMask creatures;
};

} // namespace platform
