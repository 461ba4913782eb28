#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
} // namespace platform

namespace hunt::menu_module {
// The menu controller's four components, the gun lock badges, the loading progress and the
// hunt's gun equip.
void registerTypes();
void install(platform::World& world, const platform::AppOptions& options);
} // namespace hunt::menu_module
