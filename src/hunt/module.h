#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
} // namespace platform

namespace hunt::hunt_module {
// GameManager, ScoreText, TextScript, SafeRegion and LoadProgress.
void registerTypes();
// Hooks the end of the kit's death fade; the hunt adds no service of its own.
void install(platform::World& world, const platform::AppOptions& options);
} // namespace hunt::hunt_module
