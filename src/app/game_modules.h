#pragma once
// The whole game as the executable runs it: every module, engine layer first, in one fixed
// order. The store and the host bridge are not modules: the launch adds them (launch.h).
#include "app/app_options.h"

namespace platform {
class World;
} // namespace platform

namespace hunt::game {

// Registers the component types of every module, the first time it is called.
void registerTypes();
// Declares the order of the world's services, then installs every module's services and hooks
// into the world, in the same order as the types.
void install(platform::World& world, const AppOptions& options);

} // namespace hunt::game
