#pragma once
// What the kit shows on the screen, handed to the window through the screen feedback service.
#include "platform/engine/world.h"

namespace platform::kit_screen {

// Adds the screen feedback service when the world lacks it.
void install(World& world);
// A red flash of at least the given strength (0..1); the feedback lets it decay.
void pain(World& world, float strength);
float painLevel(World& world);
// Where the hurt came from, as a direction from the player: the arc around the crosshair.
void hurtFrom(World& world, Vec3 direction);
// Alpha of the black fade over the whole view (0 clear .. 1 black).
void fade(World& world, float alpha);
float fadeLevel(World& world);
// A scoped weapon's overlay, and the aiming cross.
void scope(World& world, bool on);
bool scopeShown(World& world);
void crosshair(World& world, bool on);
bool crosshairShown(World& world);

} // namespace platform::kit_screen
