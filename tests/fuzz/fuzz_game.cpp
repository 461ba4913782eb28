/*
 * Builds the game's world on the first call and hands the same one back on later calls, so its
 * state carries over and later arguments are ignored. The seed is fixed, and the process id in the
 * save path gives parallel processes separate saves.
 */
#include "fuzz_game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/game_modules.h"
#include "app/launch.h"
#include "platform/engine/log.h"

namespace hunt {
using namespace ::platform;

World& fuzzGameWorld(const char* name, const std::function<void()>& extraTypes) {
    static std::unique_ptr<World> world = [&] {
        DebugLog::setEnabled(false);
        setErrorObserver([](const std::string&) {});
        Launch launch;
        launch.scenesDir = HUNT_SCENES_DIR;
        launch.options.seed = 7;
        launch.options.host = "recording";
        launch.options.savePath =
            (std::filesystem::temp_directory_path() /
             (std::string("hunt-fuzz-") + name + "-" + std::to_string(getpid())) / "save.db")
                .string();
        // A save folder given on the command line must exist; the executable makes none.
        std::error_code ec;
        std::filesystem::create_directories(
            std::filesystem::path(launch.options.savePath).parent_path(), ec);
        ModuleHooks hooks;
        hooks.registerTypes = [&] {
            game::registerTypes();
            // An empty std::function throws when called, and the default argument is empty.
            if (extraTypes) extraTypes();
        };
        hooks.install = game::install;
        std::string why;
        auto w = makeWorld(launch, hooks, &why);
        if (!w || !loadStartScene(*w, &why)) {
            std::fprintf(stderr, "the game's world could not be made: %s\n", why.c_str());
            // Stops here because the caller gets a reference, which cannot stand for a failed
            // world.
            std::abort();
        }
        return w;
    }();
    return *world;
}

} // namespace hunt
