/*
 * Gives each test a fresh world with the modules installed, plus helpers that build a scene, step
 * time and log weapon hits. A test usually lays out boxes, calls makePlayer and then addWeapon,
 * which hangs the weapon beneath that player's holder. It then steps a frame or more before it
 * fires or looks around. Hits reach `seen` only after recordWeaponHits has set the world's hook,
 * and seenNames turns them into short strings to compare.
 */
#pragma once
// A world with physics, input and the kit, and a player built in code the way the player
// template builds it: capsule body, camera at eye height, weapon holder beneath the camera.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/module.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/input/module.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_layers.h"
#include "platform/kit/look_control.h"
#include "platform/kit/module.h"
#include "platform/kit/player_body.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/render/module.h"
#include "platform/render/render.h"

namespace hunt::test {
using namespace ::platform;

inline int layerOf(const char* name) {
    return layers::byName(name);
}

// Plain pointers to objects the world creates, null until makePlayer fills them. A copy of the
// struct refers to the same player.
struct TestPlayer {
    SceneObject* root = nullptr;
    PlayerBody* body = nullptr;
    LookControl* look = nullptr;
    SceneObject* camera = nullptr;
    WeaponHolder* holder = nullptr;
    CapsuleCollider* capsule = nullptr;
};

class KitTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    KitTest() : world(WorldConfig{HUNT_SOURCE_DIR "/scenes", 7}) {
        physics_module::registerTypes();
        input_module::registerTypes();
        audio_module::registerTypes();
        render_module::registerTypes();
        kit_module::registerTypes();
        DebugLog::restart(); // the process's one log: on and empty for each test
        physics_module::install(world);
        input_module::install(world);
        audio_module::install(world);
        render_module::install(world);
        kit_module::install(world);
        // The creature layers, as the game adds them when it installs.
        KitLayers& kit = KitLayers::of(world);
        // Or-ing adds to the layers the kit has already put in the mask; assigning would lose
        // them, such as "World Collision" in the assist mask.
        kit.assist.bits |= LayerMask::of({"Animal", "NPCs"}).bits;
        kit.damaged.bits |= LayerMask::of({"NPCs"}).bits;
        kit.occupied.bits |= LayerMask::of({"Animal", "NPCs"}).bits;
    }

    void frames(int n, float dt = kDt) {
        // At the default step, 60 frames make one second of world time.
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    Physics& physics() { return Physics::of(world); }
    Input& input() { return Input::of(world); }

    // A flat solid slab whose top face is at `topY`.
    SceneObject* floor(float topY = 0, Vec3 size = {200, 1, 200}, Vec3 at = {0, 0, 0},
                       const char* layer = "World Collision") {
        SceneObject* o = world.createObject("Floor");
        o->setLayer(layerOf(layer));
        // The position is the slab's centre, so it sits half a thickness down: topY 0 and height 1
        // put it at -0.5. The y of `at` is not used.
        o->setPosition({at.x, topY - size.y / 2, at.z});
        o->add<BoxCollider>()->setSize(size);
        return o;
    }

    // `center` is the middle of the box, so a box at z 10 with depth 1 has its near face at 9.5.
    SceneObject* box(const std::string& name, Vec3 center, Vec3 size, const char* layer,
                     const std::string& tag = "Untagged") {
        SceneObject* o = world.createObject(name);
        o->setLayer(layerOf(layer));
        o->setTag(tag);
        o->setPosition(center);
        o->add<BoxCollider>()->setSize(size);
        return o;
    }

    TestPlayer makePlayer(Vec3 feet = {0, 0, 0}) {
        TestPlayer p;
        p.root = world.createObject("Player");
        p.root->setTag("Player");
        p.root->setLayer(layerOf("Player"));
        p.root->setPosition(feet);
        p.capsule = p.root->add<CapsuleCollider>();
        p.capsule->setRadius(0.4f);
        p.capsule->setHeight(1.8f);
        // The root is at the feet: height 1.8 centred at 0.9 spans 0 to 1.8 above it.
        p.capsule->setCenter({0, 0.9f, 0});
        p.camera = world.createObject("Camera", p.root);
        p.camera->setTag("MainCamera");
        p.camera->setLayer(layerOf("Player"));
        p.camera->setLocalPosition({0, 1.6f, 0});
        p.camera->add<Camera>();
        p.body = p.root->add<PlayerBody>();
        p.body->camera.reset(p.camera);
        p.look = p.root->add<LookControl>();
        p.look->camera.reset(p.camera);
        SceneObject* weapons = world.createObject("PlayerWeapons", p.camera);
        weapons->setLayer(layerOf("Weapon"));
        p.holder = weapons->add<WeaponHolder>();
        return p;
    }

    // A weapon object beneath the holder, appended to the weapon list.
    Weapon* addWeapon(TestPlayer& p, const std::string& name,
                      const std::function<void(Weapon&)>& setup = {}) {
        SceneObject* o = world.createObject(name, &p.holder->object());
        o->setLayer(layerOf("Weapon"));
        Weapon* w = o->add<Weapon>();
        w->weaponName = name;
        w->haveWeapon = true;
        // No spread by default, so pellets follow the view exactly; tests of spread set it in
        // `setup`.
        w->spread = 0;
        w->hitMask = LayerMask::of({"Default", "Animal", "World Collision", "Water", "Terrain"});
        // The same layers as hitMask but without "Water", so a cast with this mask can go on past
        // a water surface.
        w->liquidMask = LayerMask::of({"Default", "Animal", "World Collision", "Terrain"});
        // Runs after the defaults, so a test can override any of them, and before the weapon joins
        // the holder's list.
        if (setup) setup(*w);
        p.holder->weaponOrder.push_back(Ref<SceneObject>(o));
        return w;
    }

    // Every weapon hit the hook saw: object name, second-cast flag.
    struct SeenHit {
        std::string object;
        bool secondCast;
        float distance;
    };
    // Replaces any earlier weaponHit hook; a test that sets its own afterwards leaves `seen`
    // empty.
    void recordWeaponHits() {
        seen.clear();
        KitHooks::of(world).weaponHit = [this](const RaycastHit& h, Vec3, bool second) {
            // The name is copied, so an entry stays readable after its object is destroyed.
            seen.push_back({h.object().name(), second, h.distance});
        };
    }
    std::vector<std::string> seenNames() const {
        std::vector<std::string> out;
        // A second cast is marked in the name: a shot through water gives "Pond", "Boar(2)",
        // "Boar".
        for (auto& s : seen) out.push_back(s.object + (s.secondCast ? "(2)" : ""));
        return out;
    }

    World world;
    std::vector<SeenHit> seen;
};

using Names = std::vector<std::string>;

} // namespace hunt::test
