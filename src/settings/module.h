#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::settings_module {
// The settings component, the menu camera orbit and the presentation components.
void registerTypes();
// Nothing to add: the components reach the store, input and audio through their services.
void install(platform::World& world);
} // namespace hunt::settings_module
