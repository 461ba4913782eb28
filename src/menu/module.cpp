#include "menu/module.h"

#include "core/module.h"
#include "menu/animal_selection.h"
#include "menu/gun_selection.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "platform/engine/process_state.h"

namespace hunt::menu_module {
using namespace ::platform;

void registerTypes() {
    static bool done = [] {
        core_module::registerTypes();
        addProcessReset("menu", [] { LevelSelection::currentLoad.reset(); });
        registerLevelSelection();
        registerAnimalSelection();
        registerGunSelection();
        registerMenuManager();
        return true;
    }();
    (void)done;
}

void install(World&) {}

} // namespace hunt::menu_module
