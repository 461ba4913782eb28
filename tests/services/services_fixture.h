#pragma once
// A world with what the ad and analytics components stand on, built fresh for each test: a
// scene folder of its own, the debug log on and empty, problems collected, and the process
// state of the long-lived components forgotten, as in a new process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/module.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/host/desktop_host.h"
#include "platform/host/device.h"
#include "platform/ui/module.h"
#include "services/module.h"
#include "services/services_config.h"
#include "settings/module.h"

namespace hunt::testing {
using namespace ::platform;

inline std::filesystem::path makeTempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    return made;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_module::registerTypes();
        services_module::registerTypes();
        // The start-up scene's sting.
        audio_module::registerTypes();
        settings_module::registerTypes();
        DebugLog::restart(); // the process's one log: on and empty for each test
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
        dir = makeTempDir("hunt-services");
        WorldConfig config;
        config.sceneDir = dir / "scenes";
        world = std::make_unique<World>(config);
        copyGameScenes();
    }
    void TearDown() override {
        world.reset();
        setErrorObserver({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Everything anew, as a second process would start (for tables of process-wide cases).
    void freshProcess() {
        TearDown();
        SetUp();
    }

    RecordingHost* useRecordingHost(std::optional<std::string> platform = std::nullopt) {
        return static_cast<RecordingHost*>(
            HostBridge::install(*world, std::make_unique<RecordingHost>(std::move(platform))));
    }
    ServicesConfig* useSettings(ServiceSettings s = {}) {
        return world->addService(std::make_unique<ServicesConfig>(std::move(s)));
    }
    DeviceInfo* useDevice(std::string id, int width, int height) {
        auto d = std::make_unique<DeviceInfo>();
        d->uniqueIdentifier = std::move(id);
        d->screenWidth = width;
        d->screenHeight = height;
        return world->addService(std::move(d));
    }
    // Writes scenes/<name>.json for each scene (an empty text keeps the game's own copy, as for
    // "Startup") and sets the ordered list.
    void useScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::vector<std::string> names;
        for (const auto& [name, text] : scenes) {
            if (!text.empty()) writeFile(dir / "scenes" / (name + ".json"), text);
            names.push_back(name);
        }
        world->setSceneList(names);
    }
    // The game's ad and analytics templates and its start-up scene, beside the test's scenes.
    void copyGameScenes() {
        const std::filesystem::path game = std::filesystem::path(HUNT_SOURCE_DIR) / "scenes";
        std::filesystem::create_directories(dir / "scenes" / "templates");
        for (const char* t : {"AdManager", "Analytics"})
            std::filesystem::copy_file(game / "templates" / (std::string(t) + ".json"),
                                       dir / "scenes" / "templates" / (std::string(t) + ".json"),
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(game / "Startup.json", dir / "scenes" / "Startup.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void loadNow(std::string_view scene) {
        std::string err;
        ASSERT_TRUE(world->loadSceneNow(scene, &err)) << err;
    }
    void build(const std::string& sceneData) {
        std::string err;
        ASSERT_TRUE(world->addFromSceneData(sceneData, "test scene", &err)) << err;
    }
    void frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) world->step(dt);
    }
    // Runs frames of `dt` until `seconds` of real time have gone by.
    void runFor(float seconds, float dt = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world->step(dt);
    }
    bool logged(std::string_view line) const {
        for (const auto& l : DebugLog::lines())
            if (l == line) return true;
        return false;
    }

    std::filesystem::path dir;
    std::unique_ptr<World> world;
    std::vector<std::string> errors;
};

} // namespace hunt::testing
