#pragma once
// The real menu scene over a real save file, with every module of the game installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/game_modules.h"
#include "menu/animal_selection.h"
#include "menu/gun_selection.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;

inline constexpr float kFrame = 1.f / 60;

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            game::registerTypes();
            return true;
        }();
        (void)registered;
        std::string tmpl = (std::filesystem::temp_directory_path() / "hunt-menu-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "save.db").string();
        DebugLog::restart(); // the process's one log: on and empty for each test
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }

    // A new start of the game on the save file, before the menu scene is loaded.
    World& boot() {
        world.reset();
        world = std::make_unique<World>(WorldConfig{HUNT_SOURCE_DIR "/scenes", 7});
        world->setSceneList({"Startup", "Menu", "Jungle", "Desert"});
        std::string error;
        auto s = Store::open(path, &error);
        EXPECT_NE(s, nullptr) << error;
        world->addService(std::make_unique<StoreService>(std::move(s)));
        AppOptions options;
        options.savePath = path;
        options.host = "recording";
        game::install(*world, options);
        return *world;
    }
    // Boots and opens the menu; its first frame has run.
    World& openMenu() {
        boot();
        std::string error;
        EXPECT_TRUE(world->loadSceneNow("Menu", &error)) << error;
        world->step(kFrame);
        return *world;
    }
    Store& store() { return prefs(*world); }
    MenuManager& menu() { return *world->first<MenuManager>(); }
    AnimalSelection& animals() { return *world->first<AnimalSelection>(); }
    GunSelection& guns() { return *world->first<GunSelection>(); }
    LevelSelection& levels() { return *world->first<LevelSelection>(); }
    SceneObject& at(std::string_view p) {
        SceneObject* o = world->findPath(p);
        if (!o) throw std::runtime_error("no object at " + std::string(p));
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(kFrame);
    }

    std::filesystem::path dir;
    std::string path;
    std::unique_ptr<World> world;
};

} // namespace hunt::test
