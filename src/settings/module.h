#pragma once
#include "platform/engine/app_options.h"

namespace hunt {
class World;
}

namespace hunt::settings_module {
// The settings component, the menu camera orbit and the presentation components.
void registerTypes();
// Nothing to add: the components reach the store, input and audio through their services.
void install(World& world, const AppOptions& options);
} // namespace hunt::settings_module
