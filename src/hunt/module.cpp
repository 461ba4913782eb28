/*
 * Makes the hunt's components known to the engine by name, after the core module's types, and ties
 * the kit's death fade to the hunt's own ending.
 */
#include "hunt/module.h"

#include "core/module.h"
#include "hunt/floating_text.h"
#include "hunt/game_manager.h"
#include "hunt/help_card.h"
#include "hunt/hud_readouts.h"
#include "hunt/kill_cue.h"
#include "hunt/link_opener.h"
#include "hunt/load_progress.h"
#include "hunt/loss_reason.h"
#include "hunt/safe_region.h"
#include "hunt/threat_cue.h"
#include "platform/kit/hooks.h"

namespace hunt::hunt_module {
using namespace ::platform;

void registerTypes() {
    core_module::registerTypes();
    registerGameManager();
    registerFloatingTexts();
    registerKillCue();
    registerSafeRegion();
    registerLoadProgress();
    registerHudReadouts();
    registerThreatCue();
    registerLossReason();
    registerHelpCard();
}

void install(World& world) {
    // Through this hook the end of the fade starts the GameOver routine, which brings up the
    // game-over panel 3 seconds later.
    KitHooks::of(world).deathFadeEnd = &endDeathFade;
}

} // namespace hunt::hunt_module
