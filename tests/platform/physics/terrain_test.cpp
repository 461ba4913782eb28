// The procedural terrain: heights that casts agree with, determinism, flat areas, explicit
// heights and the bad values scene data can bring.
#include <cmath>

#include "physics_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Collects every message logged as an error while a test runs, so that tests can check both the
// wording and how often something is reported. The counts add up over a whole test, as nothing
// clears the list in between.
class TerrainTest : public PhysicsTest {
protected:
    TerrainTest() {
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    }
    // The observer holds a pointer to this fixture, so it is taken off here, before the list and
    // then the base class's world are destroyed. Messages logged during that teardown no longer
    // reach the list.
    ~TerrainTest() override { setErrorObserver(nullptr); }
    std::vector<std::string> errors;
};

TEST_F(TerrainTest, HeightAtMatchesWhatADownwardRayHits) {
    // Coarse cells (200 m over 33 samples) make the triangle split matter.
    SceneObject* o = terrain(Vec3(-100, 3, -100), Vec3(200, 30, 200), 1.f, 33);
    const Terrain& t = *o->get<Terrain>();
    Random rng(7);
    for (int i = 0; i < 200; ++i) {
        // Stays 1 m inside the edges at -100 and 100, so each ray has ground below it.
        float x = rng.range(-99.f, 99.f), z = rng.range(-99.f, 99.f);
        auto hit = physics->raycast(Vec3(x, 100, z), Vec3(0, -1, 0));
        ASSERT_TRUE(hit) << x << "," << z;
        EXPECT_EQ(&hit->object(), o);
        EXPECT_NEAR(hit->point.y, t.heightAt(x, z), 2e-3f) << x << "," << z;
        // A dot product above 0.999 allows about 2.5 degrees between the two normals. Neighbouring
        // triangles can differ by more, so heightAt, normalAt and the collider have to split each
        // 6.25 m cell along the same diagonal.
        Vec3 n = t.normalAt(x, z);
        EXPECT_GT(glm::dot(n, hit->normal), 0.999f) << x << "," << z;
    }
    // Outside the grid the height is the edge's.
    EXPECT_FLOAT_EQ(t.heightAt(-500, 0), t.heightAt(-100, 0));
    // The far corner itself still counts as inside.
    EXPECT_TRUE(t.contains(100, 100));
    EXPECT_FALSE(t.contains(100.5f, 0));
    // The collider ends at the edge, although heightAt goes on giving the edge's height out there.
    EXPECT_FALSE(physics->raycast(Vec3(150, 100, 0), Vec3(0, -1, 0)));
}

TEST_F(TerrainTest, ShallowRaysOverHillsStopAtTheFirstGroundTheyMeet) {
    // Shots a man's height above the hills, slightly downwards, across the whole terrain:
    // where one hits, the point is on the ground and the ray stayed above it until then.
    SceneObject* o = terrain(Vec3(-100, 0, -100), Vec3(200, 20, 200), 0.8f, 129);
    const Terrain& t = *o->get<Terrain>();
    Random rng(3);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        float x = rng.range(-90.f, 90.f), z = rng.range(-90.f, 90.f);
        Vec3 from(x, t.heightAt(x, z) + 1.7f, z);
        float yaw = rng.range(0.f, 6.2831f);
        // Not of unit length, while the hit's distance is in metres, so the walk below uses the
        // normalised direction. At the steepest, -0.08 drops about 24 m over the 300 m range.
        Vec3 dir(std::cos(yaw), rng.range(-0.08f, 0.02f), std::sin(yaw));
        auto hit = physics->raycast(from, dir, 300);
        float reach = hit ? hit->distance : 300;
        Vec3 unit = glm::normalize(dir);
        // Looks every half metre and stops 5 cm short of the hit, where ray and ground meet within
        // the tolerance.
        for (float d = 0.5f; d < reach - 0.05f; d += 0.5f) {
            Vec3 p = from + unit * d;
            // Past the edge heightAt would repeat the edge's height, and the ray would be compared
            // with ground that is not there.
            if (!t.contains(p.x, p.z)) break;
            ASSERT_GT(p.y, t.heightAt(p.x, p.z) - 1e-3f) << "ray " << i << " went under at " << d;
        }
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(hit->point.y, t.heightAt(hit->point.x, hit->point.z), 2e-3f) << i;
        auto all = physics->raycastAll(from, dir, 300);
        // A shallow ray can pass through several ridges, but the terrain is listed once, with its
        // nearest hit.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_NEAR(all[0].distance, hit->distance, 1e-4f);
    }
    // Rays that miss skip the checks on the hit point, so without this count the test could pass
    // while hitting nothing.
    EXPECT_GT(hits, 100) << "the hills do stop shots";
    // From above the highest hill, going up, nothing.
    EXPECT_FALSE(physics->raycast(Vec3(0, 25, 0), Vec3(1, 0.1f, 0)));
}

TEST_F(TerrainTest, SphereCastsRestOnTheGround) {
    SceneObject* flat = terrain(Vec3(-50, 2, -50), Vec3(100, 10, 100), 0, 33);
    (void)flat;
    // Flat ground at y = 2: a slanted cast of a 0.5 m sphere from y = 10 travels until its
    // centre is 0.5 above the ground.
    Vec3 dir = glm::normalize(Vec3(1, -1, 0.5f));
    auto hit = physics->sphereCast(Vec3(0, 10, 0), 0.5f, dir, 100);
    ASSERT_TRUE(hit);
    // The direction has length 1.5 before normalising, so its y is -2/3, and the 7.5 m the centre
    // sinks take 7.5 / (2/3) = 11.25 m of travel.
    EXPECT_NEAR(hit->distance, (10 - 2.5f) / -dir.y, 1e-2f);
    EXPECT_NEAR(hit->point.y, 2, 1e-2f);
    EXPECT_GT(hit->normal.y, 0.999f);

    // Over hills the touching point lies on the surface.
    world.destroy(flat);
    // The flat ground at y = 2 covers the middle of the new hills and would catch casts meant for
    // lower parts of them.
    steps(1);
    SceneObject* o = terrain(Vec3(-100, 0, -100), Vec3(200, 20, 200), 0.8f, 129);
    const Terrain& t = *o->get<Terrain>();
    Random rng(5);
    for (int i = 0; i < 40; ++i) {
        float x = rng.range(-80.f, 80.f), z = rng.range(-80.f, 80.f);
        Vec3 from(x, t.heightAt(x, z) + 3, z);
        Vec3 d(rng.range(-1.f, 1.f), -0.3f, rng.range(-1.f, 1.f));
        auto h = physics->sphereCast(from, 0.4f, d, 100);
        ASSERT_TRUE(h) << i;
        EXPECT_NEAR(h->point.y, t.heightAt(h->point.x, h->point.z), 1e-2f) << i;
        Vec3 centre = from + glm::normalize(d) * h->distance;
        // The distance is how far the sphere's centre travelled, not how far away the touching
        // point is. The centre therefore ends one radius, 0.4, from that point.
        EXPECT_NEAR(glm::length(centre - h->point), 0.4f, 1e-2f) << i;
    }
}

TEST_F(TerrainTest, HillsAreDeterministicAndWithinTheirHeight) {
    // Each call makes an object of its own, so equal grids come from equal fields and not from
    // shared data. The fields are set before the first read, which sees them without a call to
    // regenerate().
    auto grid = [&](int seed, float hilliness) {
        SceneObject* o = world.createObject("T");
        auto* t = o->add<Terrain>();
        t->seed = seed;
        t->hilliness = hilliness;
        t->resolution = 33;
        t->size = Vec3(100, 10, 100);
        return t->grid();
    };
    auto a = grid(3, 1), b = grid(3, 1), c = grid(4, 1), half = grid(3, 0.5f), flat = grid(3, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    float lo = *std::min_element(a.begin(), a.end()), hi = *std::max_element(a.begin(), a.end());
    EXPECT_GE(lo, 0.f);
    EXPECT_LE(hi, 10.f);
    EXPECT_GT(hi - lo, 2.f) << "hills, not a plain";
    // Hilliness scales the heights in proportion and leaves the pattern of hills as the seed made
    // it.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(half[i], a[i] * 0.5f, 1e-4f);
    EXPECT_EQ(*std::max_element(flat.begin(), flat.end()), 0.f);
}

TEST_F(TerrainTest, FlattenAndFlatAreasLevelTheGround) {
    SceneObject* o = world.createObject("T");
    o->setPosition(Vec3(-100, 0, -100));
    auto* t = o->add<Terrain>();
    t->hilliness = 1;
    // Levels the ground around the terrain's middle, which is the world's origin here. The three
    // points below lie 10, 13 and 17 m from it, all within 20.
    t->flatten = 20;
    t->flatAreas.push_back(FlatArea{Vec3(60, 4, 60), 10, 5});
    float mid = t->heightAt(0, 0);
    for (Vec3 p : {Vec3(10, 0, 0), Vec3(-12, 0, 5), Vec3(0, 0, 17)})
        EXPECT_NEAR(t->heightAt(p.x, p.z), mid, 1e-3f) << p.x << "," << p.z;
    EXPECT_NEAR(t->heightAt(60, 60), 4, 1e-4f);
    // 7 m from the area's centre and inside its radius of 10, so the blend has not begun.
    EXPECT_NEAR(t->heightAt(67, 60), 4, 1e-4f);
    EXPECT_NEAR(glm::dot(t->normalAt(62, 61), Vec3(0, 1, 0)), 1, 1e-5f);
}

TEST_F(TerrainTest, ExplicitHeightsReplaceTheHillsAndBadOnesAreReported) {
    SceneObject* o = world.createObject("T");
    auto* t = o->add<Terrain>();
    t->resolution = 3;
    t->size = Vec3(10, 8, 10);
    // Heights are fractions of size.y, row by row with x running fastest. Three samples over 10 m
    // lie 5 m apart, so the 0.5 at index 4 is 4 m high at (5, 5), and the 1 at index 8 is 8 m high
    // at (10, 10).
    t->heights = {0, 0, 0, 0, 0.5f, 0, 0, 0, 1};
    EXPECT_FLOAT_EQ(t->heightAt(5, 5), 4);
    EXPECT_FLOAT_EQ(t->heightAt(10, 10), 8);
    EXPECT_FLOAT_EQ(t->heightAt(2.5f, 2.5f), 0) << "on the diagonal, which stays low";
    // The cell's diagonal runs from (5, 0) to (0, 5), both at 0. Three quarters along each side,
    // the far triangle has risen to 4 * (0.75 + 0.75 - 1) = 2.
    EXPECT_FLOAT_EQ(t->heightAt(3.75f, 3.75f), 2) << "in the triangle leaning on the peak";
    EXPECT_TRUE(errors.empty());

    // Written through reflection, as scene data and the driver do.
    const FieldInfo* f = t->type().field("heights");
    ASSERT_NE(f, nullptr);
    ValueList bad;
    for (float v : {0.f, 0.f, 2.f, 0.f, -1.f, 0.f, 0.f, 0.f, std::nanf("")}) bad.push_back(v);
    // An empty string means the field was set. The bad numbers are not refused here but put right
    // when the heights are used, with one message for all three.
    ASSERT_EQ(f->set(t, Value(bad)), "");
    EXPECT_FLOAT_EQ(t->heightAt(10, 0), 8) << "clamped to 1";
    EXPECT_FLOAT_EQ(t->heightAt(5, 5), 0) << "clamped to 0";
    EXPECT_FLOAT_EQ(t->heightAt(10, 10), 0) << "not a number: 0";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/T"), std::string::npos) << errors[0];

    t->heights = {0.5f, 0.5f}; // too few for 3 x 3
    t->hilliness = 0;
    // The fields were written directly after the terrain had been built, so it is told to build
    // again. A change through reflection, as above, needs no such call.
    t->regenerate();
    EXPECT_FLOAT_EQ(t->heightAt(5, 5), 0) << "the generated (flat) ground instead";
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("needs 9"), std::string::npos) << errors[1];

    t->heights.clear();
    t->resolution = 0;
    EXPECT_EQ(t->samplesPerSide(), 2);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[2].find("resolution"), std::string::npos) << errors[2];
    t->size = Vec3(-5, 1, 10);
    // The resolution of 0 still counts as 2 samples a side, which is one cell, so the cell is as
    // wide as the whole fallback size.
    EXPECT_FLOAT_EQ(t->cellSizeX(), 200) << "a bad size falls back to 200 x 200";
    EXPECT_EQ(errors.size(), 5u);
}

TEST_F(TerrainTest, TheColliderFollowsFieldChangesAndMoves) {
    SceneObject* o = terrain(Vec3(0, 0, 0), Vec3(50, 10, 50), 0, 17);
    auto* t = o->get<Terrain>();
    auto down = [&](float x, float z) {
        // Stands for a miss, far below any height this terrain can have.
        auto hit = physics->raycast(Vec3(x, 100, z), Vec3(0, -1, 0));
        return hit ? hit->point.y : -1000.f;
    };
    EXPECT_NEAR(down(25, 25), 0, 1e-3f);
    uint64_t rev = t->revision();
    const FieldInfo* f = t->type().field("hilliness");
    ASSERT_EQ(f->set(t, Value(1.f)), "");
    // The revision grows with a change through reflection, which is how users of the heights can
    // tell that theirs are old.
    EXPECT_GT(t->revision(), rev);
    steps(1);
    EXPECT_NEAR(down(25, 25), t->heightAt(25, 25), 2e-3f);
    EXPECT_GT(t->heightAt(25, 25), 0.f);
    o->setPosition(Vec3(100, 5, 0));
    // There is no step after the move: casts see the new position at once.
    EXPECT_NEAR(down(125, 25), t->heightAt(125, 25), 2e-3f);
    // 17 samples over 50 m lie 3.125 m apart, so sample (8, 8) is 25 m in from the corner, at
    // world x 125 and z 25. It is a local height, to which the object's y of 5 is added.
    EXPECT_NEAR(t->heightAt(125, 25), 5 + t->sample(8, 8), 1e-3f);
    EXPECT_EQ(down(25, 25), -1000.f);
}

TEST_F(TerrainTest, ATerrainColliderWithoutATerrainIsReportedAndHarmless) {
    SceneObject* o = world.createObject("Lonely");
    o->add<TerrainCollider>();
    // Two steps, so that a report made anew on each step would show up in the count.
    steps(2);
    EXPECT_FALSE(physics->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0)));
    ASSERT_EQ(errors.size(), 1u) << "reported once";
    EXPECT_NE(errors[0].find("/Lonely"), std::string::npos);
    // Adding the terrain later brings the collider to life.
    o->add<Terrain>()->hilliness = 0;
    steps(1);
    EXPECT_TRUE(physics->raycast(Vec3(10, 10, 10), Vec3(0, -1, 0)));
}

} // namespace
} // namespace hunt::test
