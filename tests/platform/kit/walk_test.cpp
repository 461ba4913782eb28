/*
 * Walks a test player over terrain, ramps, steps and walls and checks where its feet end up. Input
 * axes and keys are set, a number of frames is run at 60 a second, and the position of the
 * player's root is compared with heights and distances worked out from the scene. Input stays set
 * until a test changes it, so a test that measures two movements clears the first one before the
 * second. Most tests run a few frames first, so that the body has settled on the ground before it
 * is measured.
 */
#include <cmath>

#include "kit_fixture.h"

namespace hunt::test {
namespace {

class WalkTest : public KitTest {
protected:
    // The terrain is 200 m wide and starts at -100, so the start points near the origin lie well
    // inside it. The fixed seed gives the same hills on every run, which the distance bounds below
    // depend on.
    Terrain* hills(float hilliness = 0.6f) {
        SceneObject* o = world.createObject("Terrain");
        o->setLayer(layerOf("Terrain"));
        o->setPosition({-100, 0, -100});
        auto* t = o->add<Terrain>();
        t->size = {200, 12, 200};
        t->resolution = 129;
        t->seed = 3;
        t->hilliness = hilliness;
        o->add<TerrainCollider>();
        return t;
    }
    // A slab tilted up along +z by `degrees`, its top surface through (0, 0, 0) at its start.
    SceneObject* ramp(float degrees, float zStart, float length = 10) {
        SceneObject* o = world.createObject("Ramp");
        o->setLayer(layerOf("World Collision"));
        float a = glm::radians(degrees);
        Vec3 up(0, std::cos(a), -std::sin(a));
        Vec3 along(0, std::sin(a), std::cos(a));
        // The negative angle lifts the +z end, so the box's own z axis matches `along`.
        o->setRotation(eulerDegrees({-degrees, 0, 0}));
        // The box is placed by its centre: half the length up the slope, then half the 1 m
        // thickness down along the normal, which leaves the lower edge of the top surface at
        // height 0 and z = zStart. For 20 degrees, zStart 2 and length 30 the centre is about (0,
        // 4.66, 16.27).
        o->setPosition(Vec3(0, 0, zStart) + along * (length / 2) - up * 0.5f);
        o->add<BoxCollider>()->setSize({6, 1, length});
        return o;
    }
};

TEST_F(WalkTest, WalkingOverHillsKeepsTheFeetOnTheTerrain) {
    Terrain* t = hills();
    TestPlayer p = makePlayer({0, t->heightAt(0, 0) + 0.5f, 0});
    frames(30);
    ASSERT_TRUE(p.body->grounded);
    EXPECT_NEAR(p.root->position().y, t->heightAt(0, 0), 0.02f);
    input().setAxis("Vertical", 1);
    float maxGap = 0;
    int airborne = 0;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        Vec3 f = p.root->position();
        // A body in the air has no gap to measure, so such frames are counted instead. Without the
        // limit on that count, a body hopping over the hills would pass the gap check.
        if (!p.body->grounded) {
            ++airborne;
            continue;
        }
        maxGap = std::max(maxGap, std::abs(f.y - t->heightAt(f.x, f.z)));
    }
    // Five seconds at walking speed, over the hills.
    EXPECT_GT(p.root->position().z, 0.6f * 5 * p.body->walkSpeed);
    EXPECT_LT(p.root->position().z, 5 * p.body->walkSpeed + 0.1f);
    EXPECT_LT(maxGap, 0.05f);
    EXPECT_LT(airborne, 10);
}

TEST_F(WalkTest, FeetBeneathTheTerrainStandBackOnIt) {
    // Scene data may put a spawn point under the hills; a long frame may do the same.
    Terrain* t = hills();
    float h = t->heightAt(10, -20);
    TestPlayer p = makePlayer({10, h - 3, -20});
    // One frame has to make up the whole 3 m; the body may not climb out bit by bit or fall on
    // below.
    frames(1);
    EXPECT_NEAR(p.root->position().y, h, 1e-3f);
    EXPECT_TRUE(p.body->grounded);
}

TEST_F(WalkTest, FallingLandsOnTheGroundAndRunningIsFaster) {
    floor();
    TestPlayer p = makePlayer({0, 5, 0});
    frames(5);
    EXPECT_FALSE(p.body->grounded);
    EXPECT_LT(p.root->position().y, 5);
    frames(60);
    EXPECT_TRUE(p.body->grounded);
    EXPECT_NEAR(p.root->position().y, 0, 1e-3f);

    input().setAxis("Vertical", 1);
    // Sixty frames are one second, so the metres covered can be compared directly with a speed.
    frames(60);
    float walked = p.root->position().z;
    EXPECT_NEAR(walked, p.body->walkSpeed, 0.1f);
    input().setKey("shift", true);
    frames(60);
    EXPECT_NEAR(p.root->position().z - walked, p.body->runSpeed, 0.1f);
    input().setKey("shift", false);
    input().setAxis("Vertical", 0);
    // Sideways follows the body's heading.
    p.look->setViewNow(90, 0);
    Vec3 before = p.root->position();
    input().setAxis("Horizontal", 1);
    frames(60);
    Vec3 d = p.root->position() - before;
    EXPECT_NEAR(d.z, -p.body->walkSpeed, 0.1f); // right of +x is -z
    EXPECT_NEAR(d.x, 0, 0.05f);
}

TEST_F(WalkTest, AJumpRisesAndComesBackDown) {
    floor();
    TestPlayer p = makePlayer();
    frames(5);
    input().setKey("space", true);
    frames(1);
    // Released after one frame, so that holding the key cannot start a second jump within the two
    // seconds watched.
    input().setKey("space", false);
    float top = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        top = std::max(top, p.root->position().y);
    }
    // The peak of a throw is v^2 / 2g: 5 m/s under 10 m/s^2 would give 1.25 m. The tolerance below
    // allows for motion in whole frames.
    float expected = p.body->jumpSpeed * p.body->jumpSpeed / (2 * p.body->gravity);
    EXPECT_NEAR(top, expected, 0.06f);
    EXPECT_TRUE(p.body->grounded);
    EXPECT_NEAR(p.root->position().y, 0, 1e-3f);
}

TEST_F(WalkTest, WallsStopTheBodyAndItSlidesAlongThem) {
    floor();
    box("Wall", {0, 1.5f, 3}, {20, 3, 0.5f}, "World Collision");
    TestPlayer p = makePlayer();
    frames(2);
    input().setAxis("Vertical", 1);
    frames(120);
    // The wall is 0.5 m thick around z = 3, so its near face is at 2.75. The body's centre should
    // stop 0.4 m short of that, at 2.35.
    float z = p.root->position().z;
    EXPECT_LT(z, 2.75f - 0.4f + 0.01f);
    EXPECT_GT(z, 2.75f - 0.4f - 0.1f);
    input().setAxis("Horizontal", 1); // into the wall at an angle: slide along it
    frames(60);
    EXPECT_GT(p.root->position().x, 1.5f);
    EXPECT_LT(p.root->position().z, 2.75f - 0.4f + 0.01f);
}

TEST_F(WalkTest, LowStepsAreClimbedHighOnesBlock) {
    floor();
    // The step spans z 2 to 6 and the ledge 9 to 11, which leaves 3 m of floor between them to
    // come back down on.
    box("Step", {0, 0.15f, 4}, {6, 0.3f, 4}, "World Collision");  // 0.3 m: stepped onto
    box("Ledge", {0, 0.4f, 10}, {6, 0.8f, 2}, "World Collision"); // 0.8 m: a wall
    TestPlayer p = makePlayer();
    frames(2);
    input().setAxis("Vertical", 1);
    frames(60); // 4 m: up on the step
    EXPECT_NEAR(p.root->position().y, 0.3f, 0.01f);
    frames(180); // down off it again, and up to the ledge
    EXPECT_LT(p.root->position().z, 9 - 0.4f + 0.01f);
    EXPECT_GT(p.root->position().z, 9 - 0.4f - 0.1f);
    EXPECT_NEAR(p.root->position().y, 0, 0.01f);
}

TEST_F(WalkTest, GentleSlopesAreWalkedUpSteepOnesAreNot) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{35, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        SceneObject* f = floor();
        SceneObject* r = ramp(c.degrees, 2, 30);
        TestPlayer p = makePlayer();
        frames(2);
        input().setAxis("Vertical", 1);
        // Three seconds at about 4 m/s cover 12 m, some 10 of them on the slope that begins at z =
        // 2. Even at 20 degrees that is about 10 x sin 20 = 3.4 m of height, clear of the 2.5 m
        // asked for.
        frames(180);
        input().setAxis("Vertical", 0);
        float y = p.root->position().y;
        if (c.climbs)
            EXPECT_GT(y, 2.5f);
        else
            EXPECT_LT(y, 0.6f);
        // The next case builds its floor and ramp in the same place, so this one's must be gone
        // first, or the gentler ramp would still lie there.
        world.destroy(p.root);
        world.destroy(f);
        world.destroy(r);
        frames(1);
    }
}

TEST_F(WalkTest, NothingMovesWhileTheGameIsPaused) {
    floor();
    TestPlayer p = makePlayer({0, 3, 0});
    frames(2);
    // Paused in mid-air with the walk axis held, so falling and walking must both stop even though
    // frames still run.
    world.setTimeScale(0);
    Vec3 at = p.root->position();
    input().setAxis("Vertical", 1);
    frames(60);
    EXPECT_EQ(p.root->position(), at);
}

} // namespace
} // namespace hunt::test
