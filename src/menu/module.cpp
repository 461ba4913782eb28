/*
 * Brings in the menu's registrations in one call, the core module's types ahead of the menu's own;
 * installing adds nothing to a world.
 */
#include "menu/module.h"

#include "core/module.h"
#include "menu/animal_selection.h"
#include "menu/gun_selection.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"

namespace hunt::menu_module {
using namespace ::platform;

void registerTypes() {
    core_module::registerTypes();
    registerLevelSelection();
    registerAnimalSelection();
    registerGunSelection();
    registerMenuManager();
}

void install(World&) {}

} // namespace hunt::menu_module
