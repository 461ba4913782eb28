// The game's services run in one declared order at every stage of a frame: the save and the
// host, then the engine layer from the bottom up, then the game's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "animals/body/body_poser.h"
#include "app/game_modules.h"
#include "app/launch.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/host/device.h"
#include "platform/host/host_bridge.h"
#include "platform/input/input.h"
#include "platform/kit/kit_layers.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/push/push_client.h"
#include "platform/render/screen_feedback.h"
#include "platform/store/store_service.h"
#include "platform/web/web_request.h"
#include "services/services_config.h"
#include "settings/game_settings.h"

namespace hunt::test {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// Pairs a label for failure messages with a lookup that hides the service's own type, so services
// of unrelated classes fit in one ordered array.
struct Expected {
    const char* name;
    std::function<const Service*(const World&)> find;
};

// The lambda's declared return type converts the found T to its Service base, so the result
// compares directly with the pointers the world's own list holds.
template <class T> Expected service(const char* name) {
    return {name, [](const World& w) -> const Service* { return w.service<T>(); }};
}

TEST(ServiceOrder, TheGamesServicesRunInTheDeclaredOrder) {
    DebugLog::setEnabled(false);
    // The process id in the name keeps test processes running at the same time off each other's
    // save file.
    const fs::path dir = fs::temp_directory_path() / ("hunt-order-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Launch launch;
    launch.scenesDir = HUNT_SOURCE_DIR "/scenes";
    launch.options.savePath = (dir / "save.db").string();
    launch.options.host = "recording";
    std::string error;
    auto world = makeWorld(launch, {game::registerTypes, game::install}, &error);
    ASSERT_TRUE(world) << error;
    // A row's position is the index it must have in the world's list: physics is third, so it must
    // be services[2]. A newly installed service needs a row at its place here.
    const Expected order[] = {
        service<StoreService>("store"),
        service<HostBridge>("host bridge"),
        service<Physics>("physics"),
        service<Input>("input"),
        service<Navigation>("navigation"),
        service<Audio>("audio"),
        service<ScreenFeedback>("screen feedback"),
        service<KitLayers>("kit layers"),
        service<DeviceInfo>("device"),
        service<WebRequests>("web requests"),
        service<PushClient>("push client"),
        service<ServicesConfig>("services config"),
        service<creatures::BodyPoser>("body poser"),
        service<GameSettings>("game settings"),
    };
    const auto& services = world->services();
    // This has to stop the test on a mismatch, because the loop below runs to services.size() and
    // would index past the end of the table if the world held more.
    ASSERT_EQ(services.size(), std::size(order));
    for (size_t i = 0; i < services.size(); ++i) {
        SCOPED_TRACE(order[i].name);
        // Compares object identity, so swapping physics and input would fail at both 2 and 3.
        EXPECT_EQ(services[i].get(), order[i].find(*world)) << "at " << i;
    }
    // The world quits and is destroyed before its directory goes, since its save file lives there.
    world->quit();
    world.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace hunt::test
