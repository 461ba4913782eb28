#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
}

namespace platform::kit_module {
// PlayerBody, LookControl, LookPad, PlayerWeapons (WeaponHolder), Weapon, Arrow, Pickup,
// ScreenFade and Damageable.
void registerTypes();
// Makes sure the services the kit stands on are there and puts the game hooks back to their
// defaults (the game installs its own after the kit).
void install(World& world, const AppOptions& options);
} // namespace platform::kit_module
