// The physics types as scene data writes them, spawned copies, and scene switches.
#include "physics_fixture.h"
#include "platform/engine/log.h"

namespace hunt::test {
using namespace ::platform;
namespace {

TEST_F(PhysicsTest, SceneDataBuildsCollidersBodiesAndTerrain) {
    // The terrain's position is its corner, so -50 plus half of the 100 m size puts its middle at
    // the world's origin, and 33 samples a side give 32 cells of 3.125 m. The flat area's centre
    // is in world coordinates, not counted from that corner.
    const char* scene = R"({"objects": [
      {"name": "Ground", "layer": "Terrain", "position": [-50, 0, -50], "components": [
        {"type": "Terrain", "fields": {"size": [100, 10, 100], "resolution": 33, "hilliness": 0,
          "flatAreas": [{"center": [0, 3, 0], "radius": 5, "blend": 2}]}},
        {"type": "TerrainCollider"}]},
      {"name": "Zone", "position": [20, 1, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 4], "center": [0, 1, 0]}}]},
      {"name": "Off", "position": [30, 1, 0], "components": [
        {"type": "SphereCollider", "enabled": false, "fields": {"radius": 2}}]},
      {"name": "Crate", "position": [40, 5, 0], "components": [
        {"type": "BoxCollider"},
        {"type": "RigidBody", "fields": {"mass": 3, "isKinematic": false, "useGravity": false,
          "drag": 0.5, "freezeRotation": true}}]},
      {"name": "Post", "position": [50, 0, 0], "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3}}]}
    ]})";
    std::string error;
    ASSERT_TRUE(world.addFromSceneData(scene, "test.json", &error)) << error;
    steps(1);
    auto down = [&](float x, float z) { return physics->raycast(Vec3(x, 50, z), Vec3(0, -1, 0)); };
    // The flat area lifts the ground to 3 at the world's origin.
    EXPECT_NEAR(down(0, 0)->point.y, 3, 1e-3f);
    // About 42 m from the flat area's centre, well past its radius of 5 and blend of 2, so
    // hilliness 0 leaves the ground at the object's own height.
    EXPECT_NEAR(down(-30, -30)->point.y, 0, 1e-3f);
    auto zone = down(20, 0);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->object().name(), "Zone");
    EXPECT_NEAR(zone->point.y, 3, 1e-3f) << "centre 1 above the object at 1, 2 high";
    EXPECT_TRUE(zone->collider->isTrigger());
    EXPECT_EQ(down(30, 0)->object().name(), "Ground") << "the disabled sphere is not there";
    auto crate = down(40, 0);
    // An assertion rather than an expectation, as the next line reads through both pointers.
    ASSERT_TRUE(crate && crate->rigidBody);
    EXPECT_EQ(crate->rigidBody->mass, 3);
    // The crate is not kinematic and hangs above the ground, so only useGravity false holds it at
    // 5 during these steps.
    steps(20);
    EXPECT_NEAR(world.findPath("/Crate")->position().y, 5, 1e-4f) << "no gravity";
    // The height includes the round caps: half of 3 above the object at 0 gives 1.5, where caps
    // added on top would give 1.75.
    EXPECT_NEAR(down(50, 0)->point.y, 1.5f, 1e-3f) << "a 3 m capsule centred on its object";

    // A bad field value names the file, the object and the field, and builds nothing.
    const char* bad = R"({"objects": [{"name": "Broken", "components": [
        {"type": "SphereCollider", "fields": {"radius": "big"}}]}]})";
    EXPECT_FALSE(world.addFromSceneData(bad, "bad.json", &error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("radius"), std::string::npos) << error;
    EXPECT_EQ(world.findPath("/Broken"), nullptr);
}

TEST_F(PhysicsTest, SpawnedCopiesCollideWhereTheyArePut) {
    SceneObject* t = world.createTemplate("Rock");
    t->add<BoxCollider>()->size = Vec3(2);
    // The flag is set on the template before any copy exists, so finding it on a copy below shows
    // that spawn carried it over.
    t->get<BoxCollider>()->setTrigger(true);
    EXPECT_EQ(physics->colliderCount(), 0u) << "templates are no part of the scene";
    SceneObject* a = world.spawn(*t, Vec3(10, 0, 0));
    SceneObject* b = world.spawn(*t, Vec3(20, 0, 0));
    EXPECT_EQ(physics->colliderCount(), 2u);
    // Hits come back nearest first: the 2 m boxes at 10 and 20 are entered at 9 and 19.
    auto all = physics->raycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0].object(), a);
    EXPECT_EQ(&all[1].object(), b);
    EXPECT_TRUE(all[0].collider->isTrigger()) << "field values are copied";
    // Spawning a live object copies it as it is now.
    a->get<BoxCollider>()->setEnabled(false);
    SceneObject* c = world.spawn(*a, Vec3(5, 0, 0));
    EXPECT_FALSE(c->get<BoxCollider>()->enabled());
    // Both c at 5 and a at 10 lie nearer, but their colliders are disabled, so the ray first meets
    // b, at 19.
    EXPECT_EQ(physics->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0))->object().name(), b->name());
}

} // namespace
} // namespace hunt::test
