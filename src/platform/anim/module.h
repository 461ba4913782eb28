#pragma once

namespace platform {
class World;
}

namespace platform::anim_module {
// Animation (ClipAnimation) and Animator.
void registerTypes();
// Nothing to add: the components animate themselves.
void install(World& world);
} // namespace platform::anim_module
