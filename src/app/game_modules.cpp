#include "app/game_modules.h"

#include "animals/module.h"
#include "core/module.h"
#include "hunt/module.h"
#include "menu/module.h"
#include "platform/anim/module.h"
#include "platform/audio/module.h"
#include "platform/input/module.h"
#include "platform/kit/module.h"
#include "platform/nav/module.h"
#include "platform/physics/module.h"
#include "platform/render/module.h"
#include "platform/ui/module.h"
#include "services/module.h"
#include "settings/module.h"

namespace hunt::game {
using namespace ::platform;

// Low first: the engine layer's services before the game that uses them; the kit before the
// game modules that put their hooks into it.
void registerTypes() {
    physics_module::registerTypes();
    input_module::registerTypes();
    nav_module::registerTypes();
    anim_module::registerTypes();
    audio_module::registerTypes();
    ui_module::registerTypes();
    render_module::registerTypes();
    kit_module::registerTypes();
    core_module::registerTypes();
    services_module::registerTypes();
    hunt_module::registerTypes();
    animals_module::registerTypes();
    menu_module::registerTypes();
    settings_module::registerTypes();
}

void install(World& world, const AppOptions& options) {
    physics_module::install(world);
    input_module::install(world);
    nav_module::install(world);
    anim_module::install(world);
    audio_module::install(world);
    ui_module::install(world);
    render_module::install(world);
    kit_module::install(world);
    core_module::install(world);
    services_module::install(world, options);
    hunt_module::install(world);
    animals_module::install(world);
    menu_module::install(world);
    settings_module::install(world);
}

} // namespace hunt::game
