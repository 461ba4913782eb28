// Objects moved far beyond the world by code (the checks at the doors refuse scene data and
// driver values out there) are kept out of Bullet, once reported, and come back when they do;
// pushes beyond any the game gives are refused with a message.
#include "physics_fixture.h"
#include "platform/engine/log.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class Reach : public PhysicsTest {
protected:
    void SetUp() override {
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    }
    void TearDown() override { setErrorObserver(nullptr); }
    std::vector<std::string> errors;
};

TEST_F(Reach, ObjectsFarBeyondTheWorldAreKeptOutOfPhysicsUntilTheyReturn) {
    SceneObject* ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
    SceneObject* rock = box("Rock", Vec3(5, 0.5f, 0));
    SceneObject* ball = sphere("Ball", Vec3(0, 3, 0));
    ball->add<RigidBody>();
    world.step(1.f / 60);
    for (float far : {1e20f, 3e38f}) {
        rock->setPosition(Vec3(0, far, 0));
        ball->setPosition(Vec3(far, 0, 0));
        for (int i = 0; i < 3; ++i) world.step(1.f / 60);
        auto hit = physics->raycast(Vec3(5, 10, 0), Vec3(0, -1, 0));
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->object(), ground) << "the rock is out of the physics";
    }
    ASSERT_EQ(errors.size(), 2u) << "once for each object";
    EXPECT_NE(errors[0].find("out of reach"), std::string::npos) << errors[0];
    // Back within the world, both take part again.
    rock->setPosition(Vec3(5, 0.5f, 0));
    ball->setPosition(Vec3(0, 3, 0));
    for (int i = 0; i < 60; ++i) world.step(1.f / 60);
    auto hit = physics->raycast(Vec3(5, 10, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), rock);
    EXPECT_LT(ball->position().y, 1.f) << "it fell onto the ground";
    EXPECT_GT(ball->position().y, 0.f);
}

TEST_F(Reach, PushesBeyondTheirBoundsAreRefusedWithAMessage) {
    box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
    SceneObject* ball = sphere("Ball", Vec3(0, 0.5f, 0));
    auto* body = ball->add<RigidBody>();
    world.step(1.f / 60);
    body->addForce(Vec3(1e30f, 0, 0));
    body->addImpulse(Vec3(0, std::nanf(""), 0));
    body->addForceAtPosition(Vec3(1, 0, 0), Vec3(0, 0, 1e9f));
    body->setVelocity(Vec3(0, 0, 5000));
    for (int i = 0; i < 10; ++i) world.step(1.f / 60);
    EXPECT_EQ(errors.size(), 4u);
    for (const auto& e : errors) EXPECT_NE(e.find("/Ball: RigidBody"), std::string::npos) << e;
    EXPECT_LT(glm::length(ball->position()), 1.f) << "none of them moved it";
}

} // namespace
} // namespace hunt::test
