#include "platform/nav/module.h"

#include "platform/nav/nav.h"

namespace hunt::nav_module {

void registerTypes() {
    registerNavTypes();
}

void install(World& world, const AppOptions&) {
    Navigation& nav = Navigation::of(world);
    nav.gatherGeometry = sceneNavGeometry;
    nav.groundHeight = sceneGroundHeight;
}

} // namespace hunt::nav_module
