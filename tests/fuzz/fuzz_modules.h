#pragma once
// Every module the build declares, so fuzzed scene data can name any component type.
#include "platform/engine/app_options.h"
#include "platform/engine/world.h"

namespace hunt {
void registerAllModules();
void installAllModules(World& world, const AppOptions& options);
} // namespace hunt
