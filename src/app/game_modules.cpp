#include "app/game_modules.h"

#include <mutex>
#include <typeindex>
#include <vector>

#include "animals/body/body_poser.h"
#include "animals/module.h"
#include "core/module.h"
#include "hunt/module.h"
#include "menu/module.h"
#include "platform/anim/module.h"
#include "platform/audio/audio.h"
#include "platform/audio/module.h"
#include "platform/engine/world.h"
#include "platform/host/device.h"
#include "platform/host/host_bridge.h"
#include "platform/input/input.h"
#include "platform/input/module.h"
#include "platform/kit/kit_layers.h"
#include "platform/kit/module.h"
#include "platform/nav/module.h"
#include "platform/nav/nav.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/push/push_client.h"
#include "platform/render/module.h"
#include "platform/render/screen_feedback.h"
#include "platform/store/store_service.h"
#include "platform/ui/module.h"
#include "platform/web/web_request.h"
#include "services/module.h"
#include "services/services_config.h"
#include "settings/game_settings.h"
#include "settings/module.h"

namespace hunt::game {
using namespace ::platform;

namespace {

// The order the services run in at every stage of a frame: the save and the host bridge (its
// messages arrive with the input), then the engine layer from the bottom up, then the game's.
std::vector<std::type_index> serviceOrder() {
    return {typeid(StoreService),
            typeid(HostBridge),
            typeid(Physics),
            typeid(Input),
            typeid(Navigation),
            typeid(Audio),
            typeid(ScreenFeedback),
            typeid(KitLayers),
            typeid(DeviceInfo),
            typeid(WebRequests),
            typeid(PushClient),
            typeid(ServicesConfig),
            typeid(creatures::BodyPoser),
            typeid(GameSettings)};
}

void registerEveryModule() {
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

} // namespace

// Low first: the engine layer's types before the game's that refer to them. The registry is
// built once per process; later calls find it built.
void registerTypes() {
    static std::once_flag built;
    std::call_once(built, registerEveryModule);
}

// The services take their declared places whichever module asks for one first; the kit is
// installed before the game modules that put their hooks into it.
void install(World& world, const AppOptions& options) {
    world.declareServiceOrder(serviceOrder());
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
