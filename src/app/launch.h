#pragma once
// Making the World the way the executable runs it: the scene list, the store, the modules in
// their order, the host bridge, and the start-up scene.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/app_options.h"
#include "platform/engine/world.h"

namespace hunt {

// The modules a world is made with: the whole game for the executable (game_modules.h), a few
// types of their own for tests. The store and the host bridge come first, from the launch.
struct ModuleHooks {
    std::function<void()> registerTypes;
    std::function<void(World&, const AppOptions&)> install;
};

struct Launch {
    AppOptions options;
    std::string scenesDir; // empty: found from the executable's place or the source tree
    std::string exePath;   // argv[0], to find the scenes beside the build
};

// The scene directory: `explicit` when given, else $HUNT_SOURCE_DIR/scenes, else the first
// "scenes" directory holding scenes.json up from the executable's directory, else the source
// tree this was built from. Empty with *error when none holds scenes.json.
std::filesystem::path findSceneDir(const std::string& explicitDir, const std::string& exePath,
                                   std::string* error);

// Reads scenes.json ({"scenes": ["Startup", "Menu", ...]}).
bool readSceneList(const std::filesystem::path& dir, std::vector<std::string>& names,
                   std::string* error);

// A world with the scene list, store, modules and host in place, before any scene loads.
// nullptr with *error naming what went wrong.
std::unique_ptr<World> makeWorld(const Launch& launch, const ModuleHooks& hooks,
                                 std::string* error);

// Loads scene 0, as the game starts. False with *error.
bool loadStartScene(World& world, std::string* error);

} // namespace hunt
