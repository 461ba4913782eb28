#include <cmath>

#include "kit_fixture.h"

namespace hunt::test {
namespace {

class LookTest : public KitTest {};

TEST_F(LookTest, EachWorldStartsWithLookSpeedZeroAndKeepsItsOwn) {
    // Settings are the only writer in the game.
    EXPECT_EQ(LookControl::lookSpeed(world), 0.f);
    const TypeInfo* t = TypeRegistry::instance().find("LookControl");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->staticField("lookSpeed"), nullptr);
    LookControl::setLookSpeed(world, 3.5f);
    EXPECT_FLOAT_EQ(float(t->staticField("lookSpeed")->get(world).number()), 3.5f);
    World other;
    EXPECT_EQ(float(t->staticField("lookSpeed")->get(other).number()), 0.f);
}

TEST_F(LookTest, LookSpeedZeroKeepsTheViewStillWhateverTheInput) {
    TestPlayer p = makePlayer();
    LookControl::setLookSpeed(world, 0);
    frames(1);
    const Quat body = p.root->rotation();
    const Quat cam = p.camera->rotation();
    input().setAxis("Mouse X", 4);
    input().setAxis("Mouse Y", -3);
    p.look->setStick({1, 1});
    for (int i = 0; i < 120; ++i) {
        p.look->addLookInput({10, 10});
        frames(1);
    }
    EXPECT_EQ(p.root->rotation(), body);
    EXPECT_EQ(p.camera->rotation(), cam);
    // Input given while the view could not move is not stored up for later.
    input().setAxis("Mouse X", 0);
    input().setAxis("Mouse Y", 0);
    p.look->setStick({0, 0});
    LookControl::setLookSpeed(world, 5);
    frames(60);
    EXPECT_NEAR(p.look->yaw(), 0, 1e-4f);
    EXPECT_NEAR(p.look->pitch(), 0, 1e-4f);
}

TEST_F(LookTest, ALargerLookSpeedFollowsTheInputFaster) {
    // The same flick of the mouse under different look speeds, after the same few frames.
    std::vector<float> after;
    for (float speed : {1.f, 5.f, 20.f}) {
        TestPlayer p = makePlayer();
        LookControl::setLookSpeed(world, speed);
        frames(1);
        input().setAxis("Mouse X", 30);
        frames(1);
        input().setAxis("Mouse X", 0);
        frames(5);
        after.push_back(p.look->yaw());
        EXPECT_NEAR(p.look->targetYaw(), 30, 1e-3f);
        frames(600);
        EXPECT_NEAR(p.look->yaw(), 30, 0.05f); // every speed gets there in the end
        world.destroy(p.root);
        frames(1);
    }
    EXPECT_LT(after[0], after[1]);
    EXPECT_LT(after[1], after[2]);
    EXPECT_GT(after[0], 0);
}

TEST_F(LookTest, MouseUpLooksUpAndThePitchStopsAtItsLimits) {
    TestPlayer p = makePlayer();
    LookControl::setLookSpeed(world, 50);
    frames(1);
    input().setAxis("Mouse Y", 5);
    frames(10);
    EXPECT_GT(p.camera->forward().y, 0.5f); // looking up
    frames(300);
    EXPECT_NEAR(p.look->pitch(), p.look->minPitch, 0.01f);
    input().setAxis("Mouse Y", -5);
    frames(300);
    EXPECT_NEAR(p.look->pitch(), p.look->maxPitch, 0.01f);
    // The body only turns about the vertical; the camera carries the tilt.
    EXPECT_NEAR(p.root->forward().y, 0, 1e-5f);
}

TEST_F(LookTest, TheLookPadAndTheStickTurnTheView) {
    TestPlayer p = makePlayer();
    SceneObject* padObject = world.createObject("Lookpad");
    auto* pad = padObject->add<LookPad>();
    LookControl::setLookSpeed(world, 100);
    frames(1);
    pad->drag({100, 0}); // 100 px at 0.15 units per pixel: 15 degrees
    frames(60);
    EXPECT_NEAR(p.look->yaw(), 15, 0.01f);
    padObject->setActive(false); // the hunt hides the pad on pause
    pad->drag({100, 0});
    frames(60);
    EXPECT_NEAR(p.look->yaw(), 15, 0.01f);
    p.look->setStick({-1, 0});
    frames(30); // half a second at 120 degrees a second
    p.look->setStick({0, 0});
    frames(60);
    EXPECT_NEAR(p.look->yaw(), 15 - 60, 0.5f);
}

TEST_F(LookTest, ASpawnPointsHeadingIsTakenOver) {
    TestPlayer p = makePlayer();
    LookControl::setLookSpeed(world, 5);
    frames(2);
    p.root->setRotation(eulerDegrees({0, 90, 0})); // the hunt places the player
    frames(30);
    EXPECT_NEAR(p.look->yaw(), 90, 1e-3f);
    EXPECT_NEAR(p.root->forward().x, 1, 1e-4f);
}

TEST_F(LookTest, LookAtNowPointsTheCameraAtThePoint) {
    TestPlayer p = makePlayer({2, 0, -3});
    LookControl::setLookSpeed(world, 0); // aiming is not smoothing: it works at look speed 0 too
    frames(1);
    for (Vec3 target :
         {Vec3(10, 1.6f, 5), Vec3(-4, 8, -20), Vec3(2.5f, 0, -3), Vec3(0, 1.6f, 30)}) {
        p.look->lookAtNow(target);
        Vec3 want = glm::normalize(target - p.camera->position());
        EXPECT_GT(glm::dot(p.camera->forward(), want), 0.99999f)
            << target.x << " " << target.y << " " << target.z;
        frames(3);
        EXPECT_GT(glm::dot(p.camera->forward(), want), 0.99999f); // and it stays there
    }
}

} // namespace
} // namespace hunt::test
