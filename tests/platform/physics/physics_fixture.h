#pragma once
// A world with the physics types registered and helpers to put shapes into it.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/layers.h"
#include "platform/engine/world.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"

namespace hunt::test {
using namespace ::platform;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        physics_module::registerTypes();
        physics = &Physics::of(world);
    }

    SceneObject* box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1),
                     const char* layer = "Default") {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        o->setLayer(layers::byName(layer));
        o->add<BoxCollider>()->size = size;
        return o;
    }
    SceneObject* sphere(const std::string& name, Vec3 pos, float radius = 0.5f,
                        const char* layer = "Default") {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        o->setLayer(layers::byName(layer));
        o->add<SphereCollider>()->radius = radius;
        return o;
    }
    // A flat or hilly terrain with its corner at `corner`.
    SceneObject* terrain(Vec3 corner, Vec3 size, float hilliness, int resolution = 65) {
        SceneObject* o = world.createObject("Terrain");
        o->setLayer(layers::byName("Terrain"));
        o->setPosition(corner);
        auto* t = o->add<Terrain>();
        t->size = size;
        t->hilliness = hilliness;
        t->resolution = resolution;
        t->regenerate();
        o->add<TerrainCollider>();
        return o;
    }
    // Frames of one fixed physics step each, unless told otherwise.
    void steps(int n, float dt = Physics::kFixedStep) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    World world;
    Physics* physics = nullptr;
};

} // namespace hunt::test
