#pragma once
// A world with a real store file in a scratch directory and the settings types registered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_modules.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/store/store_service.h"
#include "settings/module.h"

namespace hunt::test {
using namespace ::platform;

class SettingsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Sliders, audio sources, colliders and the kit's look come from the other modules.
        static bool registered = [] {
            game::registerTypes();
            return true;
        }();
        (void)registered;
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "hunt-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "save.db").string();
        DebugLog::restart(); // the process's one log: on and empty for each test
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    // A fresh world over the save file (as a new start of the game would be).
    World& start() {
        world = std::make_unique<World>();
        std::string error;
        auto store = Store::open(path, &error);
        EXPECT_NE(store, nullptr) << error;
        world->addService(std::make_unique<StoreService>(std::move(store)));
        return *world;
    }
    Store& store() { return prefs(*world); }

    std::filesystem::path dir;
    std::string path;
    std::unique_ptr<World> world;
};

} // namespace hunt::test
