#pragma once

namespace platform {
class World;
}

namespace platform::kit_module {
// PlayerBody, LookControl, LookPad, PlayerWeapons (WeaponHolder), Weapon, Arrow, Pickup,
// ScreenFade and Damageable.
void registerTypes();
// Makes sure the services the kit stands on are there and puts the game hooks back to their
// defaults (the game installs its own after the kit).
void install(World& world);
} // namespace platform::kit_module
