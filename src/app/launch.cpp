/*
 * Finds the game's data and builds a world from it, in a fixed order: scene directory, scene list,
 * types, world, store, host, modules. Each step that fails ends the work with a text for the
 * caller, and a half-made world is destroyed on the way out. Loading the first scene is a separate
 * call, so a caller can still change the store in between, as the fair trial does to unlock
 * levels.
 */
#include "app/launch.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <set>
#include <sstream>

#include "app/driver_access.h"
#include "platform/engine/file_cache.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/scene_data.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

namespace fs = std::filesystem;

namespace {
bool holdsSceneList(const fs::path& dir) {
    // With ec a folder that cannot be examined counts as one without a list, instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes.json", ec);
}
} // namespace

#ifndef HUNT_DATA_FROM_BIN
// The build may define another place. An absolute one works too, because joining an absolute path
// to the executable's folder replaces that folder.
#define HUNT_DATA_FROM_BIN "../share/hunt"
#endif
// The data's installed place relative to the executable's folder.
constexpr const char* dataFromBin = HUNT_DATA_FROM_BIN;

fs::path findSceneDir(const std::string& scenesDir, const std::string& dataDir,
                      const std::string& exePath, std::string* error) {
    // The empty path is the sign of failure; the reason is stored only if the caller asked for it.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return fs::path();
    };
    if (!scenesDir.empty()) {
        if (!holdsSceneList(scenesDir))
            return fail("no scenes.json in the scene directory " + scenesDir + " (--scenes)");
        return scenesDir;
    }
    auto inData = [&](const std::string& dir, const char* givenBy) {
        fs::path scenes = fs::path(dir) / "scenes";
        if (holdsSceneList(scenes)) return scenes;
        return fail("no scenes/scenes.json in the data directory " + dir + " (" + givenBy + ")");
    };
    if (!dataDir.empty()) return inData(dataDir, "--data");
    // A variable that is set but empty counts as not set, and the search goes on beside the
    // executable.
    if (const char* env = std::getenv("HUNT_DATA_DIR"); env && *env)
        return inData(env, "HUNT_DATA_DIR");
    std::string looked;
    if (!exePath.empty()) {
        fs::path bin = fs::path(exePath).parent_path();
        // Beside the executable (the build tree), then where it was installed relative to it,
        // then the usual bin/ and share/hunt/ of a plain prefix.
        for (fs::path dir : {bin / "scenes", bin / dataFromBin / "scenes",
                             bin / ".." / "share" / "hunt" / "scenes"}) {
            dir = dir.lexically_normal();
            if (holdsSceneList(dir)) return dir;
            // With the default setting, an executable in /opt/g/bin gives /opt/g/share/hunt/scenes
            // for both the second and the third place. Normalising makes the two texts equal, so
            // the message names the place once.
            if (looked.find(dir.string()) != std::string::npos) continue; // the same place twice
            looked += (looked.empty() ? "" : ", ") + dir.string();
        }
    }
    return fail("cannot find the game's scenes (scenes.json" +
                (looked.empty() ? std::string() : " in " + looked) +
                "); give the data directory with --data DIR or HUNT_DATA_DIR, or the scene "
                "directory with --scenes DIR");
}

std::string runningExecutable(const char* argv0) {
    std::error_code ec;
    // Where the link cannot be read, such as on a system without /proc, argv0 is used instead. A
    // relative argv0 is resolved against the current directory, so that must still be the one the
    // program was started in.
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) return self.string();
    if (!argv0 || !*argv0) return {};
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    return ec ? std::string(argv0) : exe.string();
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
    Json doc;
    try {
        doc = parseSceneText(text.str(), file.string());
    } catch (const SceneDataError& e) {
        // The same exception type serves for bad syntax and for other refusals, so the message
        // text decides; whatever is not malformed JSON is reported as nested too deeply.
        const bool malformed =
            std::string_view(e.what()).find("malformed JSON") != std::string_view::npos;
        return fail(malformed ? "is not valid JSON" : nestingTooDeep());
    }
    if (doc.contains(kCutDeeper)) return fail(nestingTooDeep());
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return fail("expected {\"scenes\": [\"Name\", ...]}");
    // From here a failure leaves the names read so far in the list, so callers may use it only
    // after a true result.
    names.clear();
    std::set<std::string> seen;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& n = doc["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty())
            return fail("scenes[" + std::to_string(i) + "] is not a scene name");
        // A scene is a file beside the list: a name reaching elsewhere is refused.
        if (!plainFileName(n.get<std::string>()))
            return fail("scenes[" + std::to_string(i) + "] '" + n.get<std::string>() +
                        "' is not a scene name");
        // The set only finds duplicates. The names keep the order of the file, which matters
        // because the start-up scene is chosen by its index.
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
    // The helpers always get this local text, so the reason can be composed even when the caller
    // passed no error pointer.
    std::string why;
    fs::path sceneDir = findSceneDir(launch.scenesDir, launch.dataDir, launch.exePath, &why);
    if (sceneDir.empty()) return fail(why);
    std::vector<std::string> names;
    if (!readSceneList(sceneDir, names, &why)) return fail(why);
    // What was baked with the data lies beside its scenes, for a game that keeps a disk cache
    // (a scene folder given by itself has none beside it).
    if (!file_cache::directory().empty() && launch.scenesDir.empty())
        file_cache::setShippedDirectory((sceneDir / ".." / "baked").lexically_normal().string());

    // Types are registered before the world exists. Either hook may be left empty and is then
    // skipped.
    if (hooks.registerTypes) hooks.registerTypes();

    WorldConfig config;
    config.sceneDir = sceneDir;
    config.seed = launch.options.seed;
    auto world = std::make_unique<World>(config);
    world->setSceneList(names);

    // The game's own place is made when missing; a folder the player named must be there.
    const bool given = !launch.options.savePath.empty();
    std::string path = given ? launch.options.savePath : Store::defaultPath();
    auto store = Store::open(
        path, &why, [](const std::string& m) { reportError(m); },
        given ? Store::Folder::MustExist : Store::Folder::Create);
    if (!store) return fail("cannot open the save file " + path + ": " + why);
    world->addService(std::make_unique<StoreService>(std::move(store)));
    // The host joins after the store and before the modules, so both services are already in the
    // world when the install hook runs.
    if (auto e = driver_access::installHost(*world, launch.options); !e.empty()) return fail(e);
    // An exception from a module's install becomes an ordinary error text, and the world made so
    // far is freed with its pointer.
    try {
        if (hooks.install) hooks.install(*world, launch.options);
    } catch (const std::exception& e) {
        return fail(std::string("a module could not start: ") + e.what());
    }
    return world;
}

bool loadStartScene(World& world, std::string* error) {
    std::string why;
    // The scene is asked for by its index, written as text, so the first name in the list is the
    // one the game starts with.
    if (world.loadSceneNow("0", &why)) return true;
    if (error) {
        const auto& list = world.sceneList();
        *error = "cannot load the start-up scene" +
                 (list.empty() ? std::string() : " '" + list.front() + "'") + ": " + why;
    }
    return false;
}

} // namespace hunt
