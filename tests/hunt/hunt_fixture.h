#pragma once
// A hunt scene built in code on a real world with a real store: the GameManager with every
// reference it uses, its panels and widgets, spawn points, templates and the crow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hunt/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/kit/player_body.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;

// Registers the types the fixtures use (once per process is enough; repeats are harmless).
void registerHuntTestTypes();

struct HuntScene {
    SceneObject* manager = nullptr;
    GameManager* gm = nullptr;
    std::vector<SceneObject*> targetPoints, bystanderPoints, playerPoints;
    SceneObject* targetTemplate = nullptr;     // also the scene's own AnimalToBeSpawned
    std::vector<SceneObject*> animalTemplates; // Zebra .. Apatosaurus
    SceneObject *goat = nullptr, *cow = nullptr, *crow = nullptr, *ragdoll = nullptr;
    SceneObject *player = nullptr, *weapons = nullptr, *ragdollPoint = nullptr;
    SceneObject *game = nullptr, *pause = nullptr, *complete = nullptr, *gameOver = nullptr,
                *loading = nullptr, *review = nullptr, *lookpad = nullptr;
    AudioSource* audio = nullptr;
    Slider* health = nullptr;
    PlayerBody* body = nullptr;
    Text *score = nullptr, *kills = nullptr, *clock = nullptr;
    Text *headComplete = nullptr, *bodyComplete = nullptr, *scoreComplete = nullptr;
    Text *headOver = nullptr, *bodyOver = nullptr, *scoreOver = nullptr;
};

struct SceneShape {
    int targetPoints = 8;
    int bystanderPoints = 4;
    int playerPoints = 3;
};

class HuntTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the hunt scene into the running world; the set-up runs with the first frame.
    HuntScene build(SceneShape shape = {});
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) world->step(dt);
    }
    // Runs frames of `dt` real seconds until `seconds` of real time have passed.
    void runFor(float seconds, float dt = 1.f / 60.f) {
        int n = int(seconds / dt + 0.5f);
        frames(n, dt);
    }
    Store& store() { return prefs(*world); }
    // Live objects named `name` (copies keep their source's name).
    std::vector<SceneObject*> named(const std::string& name) const;

    std::filesystem::path dir;
    std::unique_ptr<World> world;
    std::vector<std::string> errors;
};

} // namespace hunt::test
