#include "hunt/module.h"

#include "core/module.h"
#include "hunt/floating_text.h"
#include "hunt/game_manager.h"
#include "hunt/hud_readouts.h"
#include "hunt/kill_cue.h"
#include "hunt/link_opener.h"
#include "hunt/load_progress.h"
#include "hunt/safe_region.h"
#include "platform/engine/process_state.h"
#include "platform/kit/hooks.h"

namespace hunt::hunt_module {
using namespace ::platform;

void registerTypes() {
    core_module::registerTypes();
    addProcessReset("hunt", [] {
        LinkOpener::reset();
        LoadProgress::watch(nullptr);
    });
    registerGameManager();
    registerFloatingTexts();
    registerKillCue();
    registerSafeRegion();
    registerLoadProgress();
    registerHudReadouts();
}

void install(World&) {
    KitHooks::deathFadeEnd = &endDeathFade;
}

} // namespace hunt::hunt_module
