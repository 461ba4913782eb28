/*
 * Builds a fresh world for each test and takes it down afterwards. Set-up registers the types and
 * installs the animals module before any object exists, then creates the player, camera, manager
 * and waypoints that the tests reach through the fixture's members. Those raw pointers refer to
 * objects of the world, so they hold only until teardown resets it. The helpers place animals and
 * search the live object tree.
 */
#include "animals_fixture.h"

#include <cmath>

#include "animals/module.h"
#include "app/game_modules.h"
#include "hunt/game_manager.h"
#include "platform/engine/log.h"
#include "platform/kit/hooks.h"
#include "platform/kit/player_body.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;

void registerAnimalTestTypes() {
    // The whole game's types: again does no harm, and the tests see them as the game does.
    game::registerTypes();
}

void AnimalsTest::SetUp() {
    registerAnimalTestTypes();
    DebugLog::restart(); // the process's one log: on and empty for each test
    setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    WorldConfig config;
    config.sceneDir = HUNT_SOURCE_DIR "/scenes";
    config.seed = 5;
    world = std::make_unique<World>(config);
    Physics::of(*world);
    animals_module::install(*world);

    SceneObject* player = world->createObject("Player");
    player->setTag("Player");
    body = player->add<PlayerBody>();
    body->setEnabled(false); // no ground here: it must not fall
    camera = world->createObject("Camera");
    camera->setTag("MainCamera");
    // Beyond the 30 m and 40 m thresholds the tests probe, so animals near the origin start calm.
    placeCamera(Vec3(0, 0, 200));

    manager = world->createObject("GameManager");
    gm = manager->add<GameManager>();
    gm->setEnabled(false); // the level set-up is the hunt's; only what the animals call runs
    SceneObject* bar = world->createObject("HealthSlider", manager);
    health = bar->add<Slider>();
    health->maxValue = 100;
    // Starts full because an attack takes no hit points while this bar is at 0.
    health->value = 100;
    gm->HealthSlider.reset(health);
    gm->playerBody.reset(body);

    for (int i = 0; i < 20; ++i) {
        SceneObject* w = world->createObject("W" + std::to_string(i + 1));
        // About a twentieth of a turn per step, giving an even ring of radius 60: i = 5 lands near
        // (0, 0, 60).
        float a = float(i) * 0.314159f;
        w->setPosition(Vec3(std::cos(a) * 60, 0, std::sin(a) * 60));
        waypoints.push_back(w);
    }
    for (int i = 0; i < 7; ++i) {
        SceneObject* p = world->createObject("P" + std::to_string(i + 1));
        p->setPosition(Vec3(-80 + 10.f * float(i), 0, -80));
        pasture.push_back(p);
    }
}

void AnimalsTest::TearDown() {
    // The world goes first, so the observer, which captures this fixture, is still in place while
    // it is destroyed.
    world.reset();
    setErrorObserver(nullptr);
}

SceneObject* AnimalsTest::spawn(const std::string& templateName, Vec3 at) {
    std::string error;
    SceneObject* t = world->templateObject(templateName, &error);
    // EXPECT rather than ASSERT, whose bare return would not compile in a function returning a
    // value.
    EXPECT_NE(t, nullptr) << error;
    if (!t) return nullptr;
    return world->spawn(*t, at, Quat(1, 0, 0, 0));
}

void AnimalsTest::placeCamera(Vec3 p) {
    camera->setPosition(p);
}

std::vector<SceneObject*> AnimalsTest::named(const std::string& name) const {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> stack(world->roots().begin(), world->roots().end());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, since the children are never pushed.
        if (o->dying()) continue;
        if (o->name() == name) out.push_back(o);
        for (auto* c : o->children()) stack.push_back(c);
    }
    return out;
}

} // namespace hunt::test
