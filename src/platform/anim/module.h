#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
}

namespace platform::anim_module {
// Animation (ClipAnimation) and Animator.
void registerTypes();
// Nothing to add: the components animate themselves.
void install(World& world, const AppOptions& options);
} // namespace platform::anim_module
