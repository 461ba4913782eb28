#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::menu_module {
// The menu controller's four components, the gun lock badges, the loading progress and the
// hunt's gun equip.
void registerTypes();
void install(platform::World& world);
} // namespace hunt::menu_module
