// The mesh a scene load bakes from the scene's terrain and colliders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/nav/module.h"
#include "platform/nav/nav.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace hunt {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// A flat 60 x 60 m field from -30 to 30, a wall across the middle (x = 0, z from -8 to 8), a
// crate to stand on, and colliders that must not block anyone: a body that moves, a trigger,
// an animal and the player.
const char* kField = R"({"objects": [
  {"name": "Ground", "position": [-30, 0, -30], "layer": "Terrain", "components": [
    {"type": "Terrain", "fields": {"size": [60, 5, 60], "resolution": 61, "hilliness": 0}},
    {"type": "TerrainCollider"}]},
  {"name": "Wall", "position": [0, 1.5, 0], "layer": "World Collision", "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 3, 16]}}]},
  {"name": "Crate", "position": [15, 0.5, 15], "components": [
    {"type": "BoxCollider", "fields": {"size": [6, 1, 6]}}]},
  {"name": "Rock", "position": [-15, 1, 15], "components": [
    {"type": "SphereCollider", "fields": {"radius": 2}}]},
  {"name": "Barrel", "position": [-15, 1, -15], "components": [
    {"type": "BoxCollider", "fields": {"size": [4, 2, 4]}}, {"type": "RigidBody"}]},
  {"name": "Zone", "position": [15, 1, -15], "components": [
    {"type": "BoxCollider", "fields": {"size": [4, 2, 4], "isTrigger": true}}]},
  {"name": "Zebra", "position": [20, 1, 0], "layer": "Animal", "components": [
    {"type": "BoxCollider", "fields": {"size": [4, 2, 4]}}]},
  {"name": "Player", "tag": "Player", "position": [-20, 1, 0], "components": [
    {"type": "CapsuleCollider", "fields": {"radius": 2, "height": 2}}]}
]})";

class SceneNavTest : public ::testing::Test {
protected:
    void SetUp() override {
        physics_module::registerTypes();
        nav_module::registerTypes();
        dir = fs::temp_directory_path() /
              ("hunt_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        std::ofstream(dir / "Field.json") << kField;
        world = std::make_unique<World>(WorldConfig{dir, 1});
        world->setSceneList({"Field"});
        physics_module::install(*world);
        nav_module::install(*world);
        nav = world->service<Navigation>();
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    void load() {
        std::string error;
        ASSERT_TRUE(world->loadSceneNow("Field", &error)) << error;
    }
    fs::path dir;
    std::unique_ptr<World> world;
    Navigation* nav = nullptr;
};

TEST_F(SceneNavTest, GeometryIsTheTerrainAndTheStaticSolidColliders) {
    load();
    NavGeometry g = sceneNavGeometry(*world);
    // The wall, the crate and the rock; not the moving barrel, the trigger, the animal, the
    // player.
    ASSERT_EQ(g.obstacles.size(), 3u);
    for (const NavObstacle& o : g.obstacles) {
        Vec2 lo = o.footprint[0], hi = o.footprint[0];
        for (Vec2 p : o.footprint) lo = glm::min(lo, p), hi = glm::max(hi, p);
        Vec2 mid = (lo + hi) * 0.5f;
        bool known = glm::length(mid - Vec2(0, 0)) < 0.1f ||
                     glm::length(mid - Vec2(15, 15)) < 0.1f ||
                     glm::length(mid - Vec2(-15, 15)) < 0.1f;
        EXPECT_TRUE(known) << "obstacle at " << mid.x << ", " << mid.y;
    }
    // The terrain's 61 x 61 samples as they are, and the tops of the two boxes.
    ASSERT_EQ(g.grids.size(), 1u);
    EXPECT_EQ(g.grids[0].samplesX, 61);
    EXPECT_EQ(g.grids[0].heights.size(), 61u * 61u);
    EXPECT_EQ(g.grids[0].origin, Vec3(-30, 0, -30));
    EXPECT_NEAR(g.grids[0].maxX(), 30, 1e-4f);
    EXPECT_EQ(g.vertices.size(), 8u);
    EXPECT_EQ(g.triangles.size(), 12u);
}

// The view the module gives the navigation is the shown camera's: an agent in view counts as
// far beyond the distant range, and a scope's narrow field of view brings it near again.
TEST_F(SceneNavTest, TheCamerasViewTellsFarAgentsAndAScopeBringsThemNear) {
    registerRenderTypes();
    load();
    nav->distantRange = 20;
    SceneObject* eye = world->createObject("Eye");
    eye->setPosition(Vec3(-29, 1.5f, 0));
    eye->setRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0))); // looking along +x
    Camera* cam = eye->add<Camera>();
    ASSERT_NE(cam, nullptr);
    SceneObject* deer = world->createObject("Deer");
    deer->setPosition(Vec3(26, 0, -20)); // 58 m off, 20 degrees to the side
    deer->add<NavAgent>()->setDestination(Vec3(26, 0, 20));
    world->step(1.f / 30);
    NavAgent* a = deer->get<NavAgent>();
    EXPECT_TRUE(a->isFar()) << "in view, beyond 40 m and beyond the distant range";
    cam->fieldOfView = 15; // a scope: four times and more
    world->step(1.f / 30);
    EXPECT_FALSE(a->isFar());
    cam->fieldOfView = 60;
    eye->setRotation(glm::angleAxis(glm::radians(-90.f), Vec3(0, 1, 0))); // turned away
    nav->distantRange = 200;
    world->step(1.f / 30);
    EXPECT_TRUE(a->isFar()) << "behind the camera, beyond 40 m";
}

TEST_F(SceneNavTest, LoadingTheSceneBakesAndAgentsWalkRoundTheWall) {
    load();
    ASSERT_TRUE(nav->ready());
    EXPECT_GT(nav->lastBakeMilliseconds(), 0);
    // The crate's top is ground of its own, a metre up; the rock's place is not.
    Vec3 onCrate = nav->nearestPoint(Vec3(15, 1.3f, 15));
    EXPECT_NEAR(onCrate.y, 1, 0.25f);
    Vec3 byRock = nav->nearestPoint(Vec3(-15, 0, 15));
    EXPECT_GT(glm::length(Vec2(byRock.x + 15, byRock.z - 15)), 2.f);
    // Where the barrel, the trigger and the animal stand is open ground.
    for (Vec3 p : {Vec3(-15, 0, -15), Vec3(15, 0, -15), Vec3(20, 0, 0)})
        EXPECT_LT(glm::length(nav->nearestPoint(p) - p), 0.3f) << p.x << ", " << p.z;

    SceneObject* deer = world->createObject("Deer");
    deer->setPosition(Vec3(-10, 0, 0));
    auto* a = deer->add<NavAgent>();
    a->speed = 5;
    a->setDestination(Vec3(10, 0, 0));
    bool through = false;
    for (int i = 0; i < 600 && !a->arrived(); ++i) {
        world->step(1.f / 30);
        Vec3 p = deer->position();
        if (std::abs(p.x) < 0.5f && std::abs(p.z) < 8) through = true;
    }
    EXPECT_TRUE(a->arrived());
    EXPECT_FALSE(through);
}

TEST_F(SceneNavTest, ReloadingTheSameSceneReusesItsMesh) {
    load();
    const NavMesh* first = nav->mesh();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(nav->lastBakeReused());
    load();
    EXPECT_TRUE(nav->lastBakeReused());
    EXPECT_EQ(nav->mesh(), first);
}

TEST_F(SceneNavTest, SceneWithoutTerrainHasNoMesh) {
    std::ofstream(dir / "Field.json") << R"({"objects": [{"name": "Rock", "components": [
        {"type": "SphereCollider", "fields": {"radius": 2}}]}]})";
    load();
    EXPECT_FALSE(nav->ready());
}

TEST_F(SceneNavTest, AgentsStandOnTheHillsTheyWalkOver) {
    std::ofstream(dir / "Field.json") << R"({"objects": [
      {"name": "Ground", "position": [-30, 0, -30], "components": [
        {"type": "Terrain", "fields": {"size": [60, 12, 60], "resolution": 61, "seed": 3,
                                        "hilliness": 0.8}}]}]})";
    load();
    ASSERT_TRUE(nav->ready());
    Terrain* t = world->first<Terrain>();
    SceneObject* o = world->createObject("Goat");
    o->setPosition(Vec3(-20, 0, -20));
    auto* a = o->add<NavAgent>();
    a->setDestination(Vec3(20, 0, 20));
    float worst = 0, lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 900 && !a->arrived(); ++i) {
        world->step(1.f / 30);
        Vec3 p = o->position();
        worst = std::max(worst, std::abs(p.y - t->heightAt(p.x, p.z)));
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_TRUE(a->arrived());
    EXPECT_LT(worst, 1e-3f) << "feet on the ground, not on the mesh's approximation";
    EXPECT_GT(highest - lowest, 0.5f) << "the walk went up and down";
}

TEST_F(SceneNavTest, NoMeshFallbackStandsOnTheTerrain) {
    // A ridge across the field; without a mesh agents walk straight over its surface.
    std::ofstream(dir / "Field.json") << R"({"objects": [
      {"name": "Ground", "position": [-30, 0, -30], "components": [
        {"type": "Terrain", "fields": {"size": [60, 5, 60], "resolution": 3,
                                        "heights": [0, 0, 0, 1, 1, 1, 0, 0, 0]}}]}]})";
    load();
    ASSERT_TRUE(nav->ready());
    nav->setMesh(nullptr);
    SceneObject* o = world->createObject("Goat");
    o->setPosition(Vec3(0, 20, -20));
    auto* a = o->add<NavAgent>();
    a->setDestination(Vec3(0, 0, 20));
    for (int i = 0; i < 30; ++i) world->step(1.f / 30);
    Terrain* t = world->first<Terrain>();
    Vec3 p = o->position();
    EXPECT_GT(p.z, -20.f);
    EXPECT_NEAR(p.y, t->heightAt(p.x, p.z), 1e-3f);
}

// The installed lookup keeps its list of terrains between frames: a terrain added later, or one
// destroyed or switched off, is seen at once, as a fresh look over the scene would see it.
TEST_F(SceneNavTest, GroundLookupFollowsTerrainsThatComeAndGo) {
    load();
    ASSERT_TRUE(nav->groundHeight);
    Terrain* first = world->first<Terrain>();
    ASSERT_NE(first, nullptr);
    auto ground = [&](Vec3 p) { return nav->groundHeight(*world, p); };
    world->step(1.f / 60);
    ASSERT_TRUE(ground(Vec3(0, 0, 0)));
    EXPECT_FLOAT_EQ(*ground(Vec3(0, 0, 0)), first->heightAt(0, 0));
    EXPECT_FALSE(ground(Vec3(100, 0, 0)));

    SceneObject* far = world->createObject("FarGround");
    far->setPosition(Vec3(90, 2, -10));
    far->add<Terrain>();
    Terrain* second = far->get<Terrain>();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->contains(100, 0));
    std::optional<float> there = ground(Vec3(100, 0, 0)); // same frame, no step between
    ASSERT_TRUE(there);
    EXPECT_FLOAT_EQ(*there, second->heightAt(100, 0));
    EXPECT_EQ(there, sceneGroundHeight(*world, Vec3(100, 0, 0)));

    second->setEnabled(false);
    EXPECT_FALSE(ground(Vec3(100, 0, 0)));
    world->destroy(&first->object());
    world->step(1.f / 60);
    EXPECT_FALSE(ground(Vec3(0, 0, 0)));
    EXPECT_EQ(ground(Vec3(0, 0, 0)), sceneGroundHeight(*world, Vec3(0, 0, 0)));
}

} // namespace
} // namespace hunt
