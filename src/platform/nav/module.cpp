#include "platform/nav/module.h"

#include "platform/nav/nav.h"

namespace hunt::nav_module {

void registerTypes() {
    registerNavTypes();
}

void install(World& world, const AppOptions&) {
    Navigation& nav = Navigation::of(world);
    Navigation* n = &nav;
    nav.gatherGeometry = [n](World& w) { return sceneNavGeometry(w, n->settings().cellSize); };
    nav.groundHeight = sceneGroundHeight;
}

} // namespace hunt::nav_module
