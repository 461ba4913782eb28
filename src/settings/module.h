#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::settings_module {
// The settings component, the menu camera orbit and the presentation components.
void registerTypes();
// Reads the player's controls, view and display settings (GameSettings) from the store.
void install(platform::World& world);
} // namespace hunt::settings_module
