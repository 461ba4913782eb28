/*
 * Forwards type registration to the animation components and adds nothing to a world.
 */
#include "platform/anim/module.h"

#include "platform/anim/animation.h"

namespace platform::anim_module {

void registerTypes() {
    registerAnimTypes();
}

void install(World&) {}

} // namespace platform::anim_module
