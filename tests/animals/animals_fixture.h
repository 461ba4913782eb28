#pragma once
// A small hunt scene built in code on a real world: the "GameManager" object with its manager
// (its own set-up switched off, so only what the animals call runs), a health slider and the
// kit's player body, the camera tagged "MainCamera" on its own so distances are exact, the
// waypoints W1..W20 and P1..P7, and the game's real templates from scenes/templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace platform {
class Slider;
class PlayerBody;
} // namespace platform

namespace hunt {
using namespace ::platform;
class GameManager;
class AttackingAI;
class AttackingBeastAI;
class SurvivalAI;
class OtherAnimalAI;
} // namespace hunt

namespace hunt::test {

void registerAnimalTestTypes();

class AnimalsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) world->step(dt);
    }
    // Runs frames until `seconds` of game time have passed.
    void runFor(float seconds, float dt = 1.f / 60.f) { frames(int(seconds / dt + 0.5f), dt); }

    // A copy of the named template at `at`, facing +z; its set-up runs with the next frame.
    SceneObject* spawn(const std::string& templateName, Vec3 at);
    template <class T> T* spawnAs(const std::string& templateName, Vec3 at) {
        return spawn(templateName, at)->get<T>();
    }
    void placeCamera(Vec3 p);
    // Live objects named `name`.
    std::vector<SceneObject*> named(const std::string& name) const;

    std::unique_ptr<World> world;
    SceneObject* manager = nullptr;
    GameManager* gm = nullptr;
    Slider* health = nullptr;
    PlayerBody* body = nullptr;
    SceneObject* camera = nullptr;
    std::vector<SceneObject*> waypoints; // W1..W20
    std::vector<SceneObject*> pasture;   // P1..P7
    std::vector<std::string> errors;
};

} // namespace hunt::test
