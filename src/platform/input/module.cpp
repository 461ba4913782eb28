/*
 * Readies a world for input: the physics types and service come first, then Input, whose taps need
 * them.
 */
#include "platform/input/module.h"

#include "platform/input/input.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"

namespace platform::input_module {

void registerTypes() {
    physics_module::registerTypes();
}

void install(World& world) {
    Physics::of(world);
    Input::of(world);
}

} // namespace platform::input_module
