#include "kit_fixture.h"
#include "platform/kit/driver_actions.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class DriverActionsTest : public KitTest {
protected:
    DriverActionsTest() {
        floor();
        p = makePlayer();
        recordWeaponHits();
        gun = addWeapon(p, "M1911");
        frames(1);
    }
    TestPlayer p;
    Weapon* gun = nullptr;
};

TEST_F(DriverActionsTest, AimThenFireStrikesTheBodyColliderCentre) {
    SceneObject* boar = world.createObject("Boar");
    boar->setLayer(layerOf("Animal"));
    boar->setTag("AttackBody");
    boar->setPosition({-6, 0, 12});
    auto* body = boar->add<BoxCollider>();
    body->setCenter({0, 0.7f, 0});
    body->setSize({0.5f, 0.5f, 1.2f});
    EXPECT_NEAR(glm::length(kitAimPoint(*boar) - Vec3(-6, 0.7f, 12)), 0, 1e-4f);
    EXPECT_EQ(kitAim(world, kitAimPoint(*boar)), "");
    EXPECT_EQ(kitFire(world), "");
    EXPECT_EQ(seenNames(), (Names{"Boar", "Boar"}));
    // Fire at once, again: the driver does not wait for the weapon's fire rate.
    EXPECT_EQ(kitFire(world), "");
    EXPECT_EQ(seen.size(), 4u);
    // An object without colliders is aimed at by its position.
    SceneObject* empty = world.createObject("Marker");
    empty->setPosition({1, 2, 3});
    EXPECT_EQ(kitAimPoint(*empty), Vec3(1, 2, 3));
}

TEST_F(DriverActionsTest, FireExplainsWhyNot) {
    gun->haveWeapon = false;
    EXPECT_EQ(kitFire(world), "the player holds no weapon");
    gun->haveWeapon = true;
    p.body->ApplyDamage(500, nullptr, false);
    EXPECT_EQ(kitFire(world), "the player is dead");
}

TEST_F(DriverActionsTest, TeleportStandsThePlayerOnTheGround) {
    box("Rock", {10, 1, 10}, {4, 2, 4}, "World Collision");
    EXPECT_EQ(kitTeleport(world, {10, 0, 10}), ""); // inside the rock: onto its top
    EXPECT_NEAR(glm::length(p.root->position() - Vec3(10, 2, 10)), 0, 1e-3f);
    EXPECT_EQ(kitTeleport(world, {-20, 50, 30}), "");
    EXPECT_NEAR(glm::length(p.root->position() - Vec3(-20, 0, 30)), 0, 1e-3f);
    frames(30);
    EXPECT_TRUE(p.body->grounded);
    EXPECT_NEAR(p.root->position().y, 0, 1e-3f);
    EXPECT_NE(kitTeleport(world, {500, 0, 500}), ""); // off the floor: no ground
    EXPECT_NEAR(p.root->position().x, -20, 1e-3f);
}

TEST_F(DriverActionsTest, TeleportNearFindsAClearViewAtTheDistance) {
    SceneObject* boar = box("Boar", {0, 0.7f, 20}, {0.6f, 1.4f, 1.2f}, "Animal", "AttackBody");
    // A wall between the player's side and the boar: the spot straight from the player is hidden.
    box("Wall", {0, 2, 15}, {6, 4, 0.5f}, "World Collision");
    EXPECT_EQ(kitTeleportNear(world, *boar, 10), "");
    Vec3 at = p.root->position();
    EXPECT_NEAR(glm::length(Vec2(at.x, at.z - 20)), 10, 1e-3f);
    EXPECT_NEAR(at.y, 0, 1e-3f);
    Vec3 eye = at + Vec3(0, 1.6f, 0);
    auto sight = physics().raycast(eye, glm::normalize(kitAimPoint(*boar) - eye), 20,
                                   kDefaultCastMask & ~layers::mask({"Player"}));
    ASSERT_TRUE(sight);
    EXPECT_EQ(&sight->object(), boar);
    // Aim and fire from there reach it.
    kitAim(world, kitAimPoint(*boar));
    kitFire(world);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].object, "Boar");
}

TEST_F(DriverActionsTest, TeleportNearReportsWhenNoSpotWillDo) {
    SceneObject* boar = box("Boar", {0, 0.7f, 20}, {0.6f, 1.4f, 1.2f}, "Animal", "AttackBody");
    // A closed pen around the boar, taller than the eye.
    box("N", {0, 2, 23}, {8, 4, 0.5f}, "World Collision");
    box("S", {0, 2, 17}, {8, 4, 0.5f}, "World Collision");
    box("E", {3, 2, 20}, {0.5f, 4, 8}, "World Collision");
    box("W", {-3, 2, 20}, {0.5f, 4, 8}, "World Collision");
    Vec3 before = p.root->position();
    std::string err = kitTeleportNear(world, *boar, 10);
    EXPECT_NE(err.find("no spot 10 m from /Boar"), std::string::npos) << err;
    EXPECT_EQ(p.root->position(), before);
    EXPECT_NE(kitTeleportNear(world, *boar, -1), "");
    EXPECT_NE(kitTeleportNear(world, *boar, std::nanf("")), "");
}

} // namespace
} // namespace hunt::test
