// hunt-bake SCENE_DIR OUT_DIR: makes what the game would otherwise make on its first run (the
// synthesised sounds, the navigation meshes of the menu and of every size class of every hunt) and
// keeps it in OUT_DIR in the disk cache's own form, to be installed with the data and read from
// there (file_cache::setShippedDirectory). Each hunt scene is entered with each animal at each
// level, so every mesh a hunt of the shipped scenes asks for is there. OUT_DIR is filled anew
// beside itself and put in place whole.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_modules.h"
#include "app/launch.h"
#include "platform/audio/sound_clip.h"
#include "platform/engine/file_cache.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/store/store_service.h"

namespace fs = std::filesystem;
using namespace hunt;

namespace {

// The animals the menu offers; each is hunted in every hunt scene here, whichever the menu
// sends it to, so that a scene edited to take another animal is still baked for it.
const char* const kAnimals[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                                "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
constexpr int kLevels = 10;

bool setLevel(int level) {
    const TypeInfo* t = TypeRegistry::instance().find("LevelSelection");
    const StaticInfo* s = t ? t->staticField("Levelno") : nullptr;
    return s && s->set(Value(int64_t(level))).empty();
}

int fail(const std::string& why) {
    std::fprintf(stderr, "hunt-bake: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: hunt-bake SCENE_DIR OUT_DIR");
    const fs::path out = fs::absolute(argv[2]);
    const fs::path fresh = out.string() + ".new";
    const fs::path save = out.string() + ".save";
    std::error_code ec;
    fs::remove_all(fresh, ec);
    fs::remove_all(save, ec);
    fs::create_directories(fresh, ec);
    fs::create_directories(save, ec);
    if (ec) return fail("cannot make " + fresh.string() + ": " + ec.message());
    file_cache::setDirectory(fresh.string());
    bool damaged = false;
    file_cache::setReport([&](const std::string& line) {
        std::fprintf(stderr, "hunt-bake: %s\n", line.c_str());
        damaged = true;
    });
    DebugLog::setEnabled(false);

    Launch launch;
    launch.options.savePath = (save / "save.db").string();
    launch.options.host = "none";
    launch.scenesDir = argv[1];
    ModuleHooks hooks{game::registerTypes, game::install};
    std::string error;
    auto world = makeWorld(launch, hooks, &error);
    if (!world || !loadStartScene(*world, &error)) return fail(error);

    for (const std::string& name : soundNamesInScenes(world->config().sceneDir.string()))
        if (!obtainSound(name)) return fail("no sound made for " + name);

    // The menu, every other scene as a hunt, and the menu again: a scene makes ready the size
    // classes of every template loaded so far, the hunts' animals among them once hunted.
    std::vector<std::string> hunts;
    const auto& scenes = world->sceneList();
    for (size_t i = 1; i < scenes.size(); ++i)
        if (scenes[i] != "Menu") hunts.push_back(scenes[i]);
    auto enter = [&](const std::string& scene) {
        if (!world->loadSceneNow(scene, &error)) return false;
        // The first frames place the agents, which bakes the meshes of their sizes.
        for (int f = 0; f < 3; ++f) world->step(1.f / 60);
        return true;
    };
    if (!enter("Menu")) return fail("cannot load Menu: " + error);
    for (const std::string& scene : hunts)
        for (const char* animal : kAnimals)
            for (int level = 1; level <= kLevels; ++level) {
                prefs(*world).setText("Animal", animal);
                if (!setLevel(level)) return fail("no LevelSelection.Levelno to set");
                if (!enter(scene)) return fail("cannot load " + scene + ": " + error);
            }
    if (!enter("Menu")) return fail("cannot load Menu: " + error);
    world.reset();
    fs::remove_all(save, ec);
    if (damaged) return fail("a cache entry was refused while baking");

    fs::remove_all(out, ec);
    fs::rename(fresh, out, ec);
    if (ec) return fail("cannot put " + out.string() + " in place: " + ec.message());
    std::printf("hunt-bake: %zu hunt scenes baked into %s\n", hunts.size(), out.c_str());
    return 0;
}
