#pragma once
// Making the World the way the executable runs it: the scene list, the store, the modules in
// their order, the host bridge, and the start-up scene.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

// The modules a world is made with: the whole game for the executable (game_modules.h), a few
// types of their own for tests. The store and the host bridge come first, from the launch.
struct ModuleHooks {
    std::function<void()> registerTypes;
    std::function<void(World&, const AppOptions&)> install;
};

struct Launch {
    AppOptions options;
    std::string scenesDir; // --scenes: the scene directory itself
    std::string dataDir;   // --data: the game's data directory, holding scenes/
    std::string exePath;   // the running executable, to find the data beside it
};

// The scene directory, the first of: `scenesDir`; `dataDir`/scenes; $HUNT_DATA_DIR/scenes;
// scenes/ beside the executable (the build tree links it there); ../share/hunt/scenes from the
// executable's directory (the installed layout, wherever the prefix is). A place given but
// lacking scenes.json is an error, not skipped. Empty with *error naming the places looked at.
std::filesystem::path findSceneDir(const std::string& scenesDir, const std::string& dataDir,
                                   const std::string& exePath, std::string* error);

// The path of the running executable (/proc/self/exe), or `argv0` made absolute when that
// cannot be read.
std::string runningExecutable(const char* argv0);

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
