#include "app/launch.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <set>
#include <sstream>

#include "app/driver_access.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/store/store_service.h"

#ifndef HUNT_SOURCE_DIR
#define HUNT_SOURCE_DIR ""
#endif

namespace hunt {

namespace fs = std::filesystem;

namespace {
bool holdsSceneList(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes.json", ec);
}
} // namespace

fs::path findSceneDir(const std::string& explicitDir, const std::string& exePath,
                      std::string* error) {
    if (!explicitDir.empty()) {
        if (!holdsSceneList(explicitDir)) {
            if (error) *error = "no scenes.json in the scene directory " + explicitDir;
            return {};
        }
        return explicitDir;
    }
    if (const char* src = std::getenv("HUNT_SOURCE_DIR"); src && *src) {
        fs::path dir = fs::path(src) / "scenes";
        if (holdsSceneList(dir)) return dir;
    }
    if (!exePath.empty()) {
        std::error_code ec;
        fs::path exe = fs::weakly_canonical(fs::path(exePath), ec);
        if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) exe = self;
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (holdsSceneList(dir / "scenes")) return dir / "scenes";
            if (dir == dir.parent_path()) break;
        }
    }
    fs::path built = fs::path(HUNT_SOURCE_DIR) / "scenes";
    if (!std::string(HUNT_SOURCE_DIR).empty() && holdsSceneList(built)) return built;
    if (error)
        *error = "cannot find the scene directory (scenes/scenes.json beside the executable or "
                 "in the source tree); give it with --scenes DIR";
    return {};
}

bool readSceneList(const fs::path& dir, std::vector<std::string>& names, std::string* error) {
    fs::path file = dir / "scenes.json";
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return fail("is not valid JSON");
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return fail("expected {\"scenes\": [\"Name\", ...]}");
    names.clear();
    std::set<std::string> seen;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& n = doc["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty())
            return fail("scenes[" + std::to_string(i) + "] is not a scene name");
        if (!seen.insert(n.get<std::string>()).second)
            return fail("scene '" + n.get<std::string>() + "' is listed twice");
        names.push_back(n.get<std::string>());
    }
    if (names.empty()) return fail("lists no scene");
    return true;
}

std::unique_ptr<World> makeWorld(const Launch& launch, const ModuleHooks& hooks,
                                 std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<World>();
    };
    std::string why;
    fs::path sceneDir = findSceneDir(launch.scenesDir, launch.exePath, &why);
    if (sceneDir.empty()) return fail(why);
    std::vector<std::string> names;
    if (!readSceneList(sceneDir, names, &why)) return fail(why);

    if (hooks.registerTypes) hooks.registerTypes();

    WorldConfig config;
    config.sceneDir = sceneDir;
    config.seed = launch.options.seed;
    auto world = std::make_unique<World>(config);
    world->setSceneList(names);

    std::string path =
        launch.options.savePath.empty() ? Store::defaultPath() : launch.options.savePath;
    auto store = Store::open(path, &why, [](const std::string& m) { reportError(m); });
    if (!store) return fail("cannot open the save file " + path + ": " + why);
    world->addService(std::make_unique<StoreService>(std::move(store)));
    if (auto e = driver_access::installHost(*world, launch.options); !e.empty()) return fail(e);
    try {
        if (hooks.install) hooks.install(*world, launch.options);
    } catch (const std::exception& e) {
        return fail(std::string("a module could not start: ") + e.what());
    }
    return world;
}

bool loadStartScene(World& world, std::string* error) {
    std::string why;
    if (world.loadSceneNow("0", &why)) return true;
    if (error) {
        const auto& list = world.sceneList();
        *error = "cannot load the start-up scene" +
                 (list.empty() ? std::string() : " '" + list.front() + "'") + ": " + why;
    }
    return false;
}

} // namespace hunt
