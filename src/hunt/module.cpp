#include "hunt/module.h"

#include "hunt/floating_text.h"
#include "hunt/game_manager.h"
#include "hunt/load_progress.h"
#include "hunt/safe_region.h"

namespace hunt::hunt_module {

void registerTypes() {
    registerGameManager();
    registerFloatingTexts();
    registerSafeRegion();
    registerLoadProgress();
}

void install(World&, const AppOptions&) {}

} // namespace hunt::hunt_module
