#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::hunt_module {
// GameManager, ScoreText, TextScript, SafeRegion and LoadProgress.
void registerTypes();
// Hooks the end of the kit's death fade; the hunt adds no service of its own.
void install(platform::World& world);
} // namespace hunt::hunt_module
