#pragma once

namespace platform {
class World;
}

namespace platform::input_module {
// Input has no component types; the physics types it taps on are registered here too.
void registerTypes();
// Adds the Input service (and Physics, which taps cast through, when missing).
void install(World& world);
} // namespace platform::input_module
