// Rigid bodies: gravity, landing on terrain, forces and impulses, kinematic bodies following
// their objects, the fixed step, and bodies switched off and on.
#include <cmath>

#include "physics_fixture.h"

namespace hunt::test {
namespace {

TEST_F(PhysicsTest, TheFixedStepRunsOnScaledTimeAndDropsTheRestOfALongFrame) {
    struct Case {
        float dt;
        float timeScale;
        uint64_t steps;
    };
    const Case cases[] = {
        {0.1f, 1, 5},    // 5 fixed steps of 0.02
        {1.0f, 1, 8},    // capped per frame
        {0.1f, 0, 0},    // paused
        {0.1f, 0.5f, 2}, // 0.05 s of game time: two steps, 0.01 kept
    };
    for (const Case& c : cases) {
        World w;
        Physics& p = Physics::of(w);
        w.setTimeScale(c.timeScale);
        w.step(c.dt);
        EXPECT_EQ(p.stepCount(), c.steps) << c.dt << " x " << c.timeScale;
    }
    // Sixty frames of 1/60 s make fifty steps: no time lost to rounding.
    for (int i = 0; i < 60; ++i) world.step(1.f / 60);
    EXPECT_EQ(physics->stepCount(), 50u);
}

TEST_F(PhysicsTest, ABodyFallsUnderGravityAndRestsOnTheTerrain) {
    SceneObject* ground = terrain(Vec3(-50, -5, -50), Vec3(100, 10, 100), 0.6f);
    const Terrain& t = *ground->get<Terrain>();
    SceneObject* ball = sphere("Ball", Vec3(7, 20, -3), 0.5f);
    auto* body = ball->add<RigidBody>();
    body->mass = 2;
    steps(25); // 0.5 s of free fall
    float expectedDrop = 0.5f * 9.81f * 0.5f * 0.5f;
    EXPECT_NEAR(ball->position().y, 20 - expectedDrop, 0.15f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.15f);
    steps(300); // lands and settles (it may roll down the slope)
    Vec3 p = ball->position();
    EXPECT_NEAR(p.y, t.heightAt(p.x, p.z) + 0.5f, 0.1f) << "resting on the surface";
    EXPECT_GT(p.y, t.heightAt(p.x, p.z));

    // Switched off, the body stops simulating and its collider stays where it is.
    body->setEnabled(false);
    ball->setPosition(Vec3(0, 30, 0));
    steps(20);
    EXPECT_EQ(ball->position(), Vec3(0, 30, 0));
    auto hit = physics->raycast(Vec3(0, 40, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), ball);
    EXPECT_EQ(hit->rigidBody, nullptr);
    body->setEnabled(true);
    steps(10);
    EXPECT_LT(ball->position().y, 30.f) << "falls again";
}

TEST_F(PhysicsTest, ImpulsesForcesAndGravityFlags) {
    SceneObject* o = sphere("Puck", Vec3(0, 10, 0));
    auto* body = o->add<RigidBody>();
    body->mass = 4;
    body->setUseGravity(false);
    body->addImpulse(Vec3(8, 0, 0));
    EXPECT_NEAR(body->velocity().x, 2.f, 1e-4f) << "impulse / mass, at once";
    steps(50); // one second
    EXPECT_NEAR(o->position().x, 2.f, 0.05f);
    EXPECT_NEAR(o->position().y, 10.f, 1e-4f) << "no gravity";

    // A force acts during the next fixed step only: v += F / m * step.
    body->setVelocity(Vec3(0, 0, 0));
    body->addForce(Vec3(0, 0, 400));
    steps(3);
    EXPECT_NEAR(body->velocity().z, 400 / 4.f * Physics::kFixedStep, 1e-3f);

    // Off-centre impulses spin the body.
    body->addImpulseAtPosition(Vec3(0, 0, 1), o->position() + Vec3(0.5f, 0, 0));
    EXPECT_GT(glm::length(body->angularVelocity()), 0.1f);
    body->freezeRotation = true; // written as scene data would
    steps(1);
    body->setAngularVelocity(Vec3(0, 0, 0));
    body->addImpulseAtPosition(Vec3(0, 0, 1), o->position() + Vec3(0.5f, 0, 0));
    steps(1);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.f, 1e-5f);

    body->setUseGravity(true);
    float vy = body->velocity().y;
    steps(5);
    EXPECT_LT(body->velocity().y, vy - 0.9f);
    physics->setGravity(Vec3(0, 0, 0));
    vy = body->velocity().y;
    steps(5);
    EXPECT_NEAR(body->velocity().y, vy, 1e-4f);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    SceneObject* floor = box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    (void)floor;
    SceneObject* pusher = box("Pusher", Vec3(-3, 1, 0), Vec3(1, 2, 4));
    auto* kin = pusher->add<RigidBody>();
    kin->setKinematic(true);
    SceneObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    crate->add<RigidBody>();
    steps(20);
    EXPECT_NEAR(crate->position().x, 0, 0.01f);
    EXPECT_EQ(pusher->position(), Vec3(-3, 1, 0)) << "gravity does not move a kinematic body";
    for (int i = 0; i < 60; ++i) {
        pusher->setPosition(pusher->position() + Vec3(0.05f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(pusher->position().x, 0, 1e-4f) << "the object leads, the body follows";
    EXPECT_GT(crate->position().x, 0.9f) << "pushed out of the way";
    // Casts see the kinematic body where its object is.
    pusher->setPosition(Vec3(10, 1, 10));
    auto hit = physics->raycast(Vec3(10, 10, 10), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), pusher);
    EXPECT_EQ(hit->rigidBody, kin);
}

TEST_F(PhysicsTest, MovingADynamicBodysObjectTeleportsIt) {
    SceneObject* ball = sphere("Ball", Vec3(0, 10, 0));
    auto* body = ball->add<RigidBody>();
    steps(10);
    EXPECT_LT(ball->position().y, 10.f);
    ball->setPosition(Vec3(50, 100, 50));
    body->setVelocity(Vec3(0, 0, 0));
    steps(1);
    EXPECT_NEAR(ball->position().x, 50, 1e-4f);
    EXPECT_NEAR(ball->position().y, 100, 0.05f);
}

TEST_F(PhysicsTest, ABodyCarriesCollidersOnItsChildrenAndAddedLater) {
    SceneObject* cart = world.createObject("Cart");
    cart->setPosition(Vec3(0, 10, 0));
    auto* body = cart->add<RigidBody>();
    body->setUseGravity(false);
    SceneObject* wheel = world.createObject("Wheel", cart);
    wheel->setLocalPosition(Vec3(2, 0, 0));
    wheel->add<SphereCollider>();
    body->setVelocity(Vec3(0, 0, 5));
    steps(50);
    EXPECT_NEAR(cart->position().z, 5, 0.05f);
    auto hit = physics->raycast(Vec3(2, 20, 5), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), wheel);
    EXPECT_EQ(hit->rigidBody, body);
    // A collider added to the moving body later joins it; the body keeps its velocity.
    cart->add<BoxCollider>();
    steps(10);
    EXPECT_NEAR(body->velocity().z, 5, 1e-3f);
    hit = physics->raycast(Vec3(0, 20, cart->position().z), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), cart);
    // Destroying the body mid-flight leaves the colliders static.
    world.destroy(body);
    steps(1);
    float z = cart->position().z;
    steps(10);
    EXPECT_EQ(cart->position().z, z);
    EXPECT_EQ(physics->raycast(Vec3(0, 20, z), Vec3(0, -1, 0))->rigidBody, nullptr);
}

} // namespace
} // namespace hunt::test
