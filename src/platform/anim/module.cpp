#include "platform/anim/module.h"

#include "platform/anim/animation.h"

namespace hunt::anim_module {

void registerTypes() {
    registerAnimTypes();
}

void install(World&, const AppOptions&) {}

} // namespace hunt::anim_module
