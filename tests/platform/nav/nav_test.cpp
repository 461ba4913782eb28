#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/log.h"
#include "platform/nav/nav.h"

namespace hunt {
using namespace ::platform;
namespace {

// A 40 x 40 m floor with a wall across the middle (x = 0, z from -8 to 8) between the two
// halves where the agents start and end.
NavGeometry walledFloor() {
    // Box extents are half sizes, so the wall is 1 m thick and 3 m high. The refusal cases below
    // spoil this geometry by index and rely on its first quad giving two triangles and its only
    // obstacle being number 0.
    NavGeometry g;
    g.addQuad(-20, -20, 20, 20, 0);
    g.obstacles.push_back(NavObstacle::box(Vec3(0, 1.5f, 0), Vec3(0.5f, 1.5f, 8)));
    return g;
}

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before any test adds an agent to the world.
        registerNavTypes();
        nav = &Navigation::of(world);
    }
    NavAgent* makeAgent(Vec3 at, float speed = 4) {
        SceneObject* o = world.createObject("Animal");
        o->setPosition(at);
        auto* a = o->add<NavAgent>();
        a->speed = speed;
        return a;
    }
    void bakeWalled() {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(nav->bake(walledFloor(), &error)) << error;
        ASSERT_TRUE(nav->ready());
    }
    // Runs frames of 1/30 s until `done` or the time runs out; returns the game time taken.
    template <class F> float runUntil(float seconds, F done) {
        float t = 0;
        // `done` is asked before each step, so a condition that already holds takes no time, and
        // tests can use it to look at every frame. The time returned can pass the limit by up to
        // one frame.
        while (t < seconds && !done()) {
            world.step(1.f / 30);
            t += 1.f / 30;
        }
        return t;
    }
    void run(float seconds) {
        runUntil(seconds, [] { return false; });
    }
    World world;
    Navigation* nav = nullptr;
};

// Ignores height, which may differ a little between the mesh and the points the tests name.
float flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST_F(NavTest, AgentWalksAroundTheWallToItsDestination) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 0));
    Vec3 goal(10, 0, 0);
    a->setDestination(goal);
    float widest = 0;
    bool throughWall = false;
    float took = runUntil(30, [&] {
        Vec3 p = a->object().position();
        widest = std::max(widest, std::abs(p.z));
        // The wall fills x -0.5 to 0.5 and z -8 to 8; a centre inside that box at any frame means
        // the agent cut through.
        if (std::abs(p.x) < 0.5f && std::abs(p.z) < 8) throughWall = true;
        return a->arrived();
    });
    EXPECT_TRUE(a->arrived()) << "still " << a->remainingDistance() << " m to go";
    EXPECT_LT(flat(a->object().position(), goal), 0.2f);
    EXPECT_TRUE(a->onMesh());
    EXPECT_FALSE(throughWall);
    EXPECT_GT(widest, 8.f) << "the agent must go round the end of the wall";
    // The way round is about 2 x sqrt(10^2 + 8.5^2) = 26 m: at 4 m/s that is 6.5 s and more.
    EXPECT_GT(took, 6.f);
    EXPECT_LT(took, 15.f);
    // It faces where it walked: towards +x on the last stretch, more or less.
    EXPECT_GT(a->object().forward().x, 0.3f);
}

// Two walls with a 2 m gap between them across the floor: a small agent walks through the gap,
// a big one (its own, wider mesh) goes round the far end, where there is room for it.
TEST_F(NavTest, EachSizeWalksTheMeshItsBodyFits) {
    NavGeometry g;
    g.addQuad(-20, -20, 20, 20, 0);
    // The walls cover z -17 to -1 and 1 to 15. That leaves 3 m of floor at the -z end and 5 m at
    // the +z end, and an agent baked for a radius of 2 needs 4 m, so only the +z end lets it
    // round.
    g.obstacles.push_back(NavObstacle::box(Vec3(0, 1.5f, -9), Vec3(0.5f, 1.5f, 8)));
    g.obstacles.push_back(NavObstacle::box(Vec3(0, 1.5f, 8), Vec3(0.5f, 1.5f, 7)));
    std::string error;
    ASSERT_TRUE(nav->bake(g, &error)) << error;
    // A radius is rounded up to its class, never down: 0.55 becomes 1.0, because a mesh made for
    // 0.5 would lead the body too close to walls. An exact fit such as 0.5 stays where it is.
    EXPECT_FLOAT_EQ(nav->classRadius(0.4f), 0.5f);
    EXPECT_FLOAT_EQ(nav->classRadius(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(nav->classRadius(0.55f), 1.0f);
    EXPECT_FLOAT_EQ(nav->classRadius(1.8f), 2.0f);
    EXPECT_FLOAT_EQ(nav->classRadius(2.5f), 2.5f);
    NavAgent* small = makeAgent(Vec3(-8, 0, 0));
    NavAgent* big = makeAgent(Vec3(-8, 0, 10));
    big->radius = 1.8f;
    small->setDestination(Vec3(8, 0, 0));
    big->setDestination(Vec3(8, 0, 0));
    EXPECT_NE(nav->meshFor(1.8f), nav->mesh());
    // Meshes exist just for the sizes in use. Class 1.0 was asked about above through classRadius,
    // and that alone must not bake it.
    EXPECT_EQ(nav->bakedClasses(), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_FLOAT_EQ(big->meshRadius(), 2.0f);
    bool bigInGap = false, smallInGap = false;
    float closest = 100;
    runUntil(30, [&] {
        Vec3 s = small->object().position(), b = big->object().position();
        if (std::abs(s.x) < 0.6f && s.z > -1 && s.z < 1) smallInGap = true;
        if (std::abs(b.x) < 0.6f && b.z > -1.5f && b.z < 1.5f) bigInGap = true;
        // Never closer to a wall than about its radius.
        auto clear = [&](float z0, float z1) {
            // Distance from the agent's centre to the wall's rectangle, with each axis 0 while the
            // centre is within the wall's span. At x 2.5 and z 16 the wall from 1 to 15 gives dx 2
            // and dz 1, so about 2.24 m.
            float dx = std::max(std::abs(b.x) - 0.5f, 0.f);
            float dz = std::max({z0 - b.z, b.z - z1, 0.f});
            return std::hypot(dx, dz);
        };
        closest = std::min({closest, clear(-17, -1), clear(1, 15)});
        return small->arrived() && big->arrived();
    });
    EXPECT_TRUE(small->arrived());
    EXPECT_TRUE(big->arrived()) << big->remainingDistance() << " m to go";
    EXPECT_TRUE(smallInGap) << "the small one takes the gap";
    EXPECT_FALSE(bigInGap) << "the big one does not squeeze through it";
    EXPECT_GT(closest, 1.5f) << "the big one kept its body clear of the walls";
}

// With a view, agents far from it and behind it are steered every few frames; they still
// arrive where they were going, and agents in view are steered every frame.
TEST_F(NavTest, FarAgentsStillArrive) {
    bakeWalled();
    nav->farRange = 15;
    // The viewer stands at x -10 and looks towards -x. The nearby agent is about 4.5 m away in
    // front of it; the far one is some 23 m away, beyond the 15 m range, and behind it.
    nav->view = [](World&) {
        return std::optional<NavView>(NavView{Vec3(-10, 1, 0), Vec3(-1, 0, 0), 0.5f});
    };
    NavAgent* nearby = makeAgent(Vec3(-12, 0, 4));
    NavAgent* far = makeAgent(Vec3(10, 0, -12));
    nearby->setDestination(Vec3(-18, 0, 4));
    far->setDestination(Vec3(10, 0, 12));
    // One step comes first so that the service has sorted the agents before they are counted.
    world.step(1.f / 30);
    EXPECT_EQ(nav->farCount(), 1u);
    float took = runUntil(20, [&] { return far->arrived(); });
    EXPECT_TRUE(far->arrived()) << far->remainingDistance() << " m to go";
    EXPECT_GT(took, 5.f) << "24 m at 4 m/s";
    EXPECT_LT(took, 9.f) << "24 m at 4 m/s, steered now and then";
    EXPECT_LT(flat(far->object().position(), Vec3(10, 0, 12)), 0.3f);
    EXPECT_TRUE(nearby->arrived());
}

// In view, an agent counts as far only beyond distantRange, where it is a few pixels tall.
TEST_F(NavTest, AgentsInViewAreFarOnlyBeyondTheDistantRange) {
    bakeWalled();
    nav->farRange = 5;
    nav->distantRange = 20;
    nav->view = [](World&) {
        return std::optional<NavView>(NavView{Vec3(-19, 1, 0), Vec3(1, 0, 0), 0.5f});
    };
    NavAgent* inView = makeAgent(Vec3(-6, 0, 4));    // 13 m ahead
    NavAgent* distant = makeAgent(Vec3(12, 0, -12)); // 34 m ahead, within the view's angle
    inView->setDestination(Vec3(-6, 0, 12));
    distant->setDestination(Vec3(12, 0, 12));
    world.step(1.f / 30);
    EXPECT_FALSE(inView->isFar());
    EXPECT_TRUE(distant->isFar());
    EXPECT_EQ(nav->farCount(), 1u);
    // Through a scope that doubles what is seen, 34 m is within twice the distant range.
    float magnification = 2;
    nav->view = [&](World&) {
        return std::optional<NavView>(NavView{Vec3(-19, 1, 0), Vec3(1, 0, 0), 0.5f, magnification});
    };
    world.step(1.f / 30);
    EXPECT_FALSE(distant->isFar()) << "brought near by the scope";
    magnification = 1;
    runUntil(15, [&] { return distant->arrived() && inView->arrived(); });
    EXPECT_TRUE(distant->arrived()) << distant->remainingDistance() << " m to go";
    EXPECT_LT(flat(distant->object().position(), Vec3(12, 0, 12)), 0.3f);
    EXPECT_TRUE(inView->arrived());
}

TEST_F(NavTest, StopHaltsKeepingTheDestinationAndResumeGoesOn) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    a->acceleration = 20;
    Vec3 goal(10, 0, 12); // a straight line past the end of the wall
    a->setDestination(goal);
    run(1);
    Vec3 before = a->object().position();
    EXPECT_GT(before.x, -8.f) << "walking before the stop";
    a->stop();
    EXPECT_TRUE(a->isStopped());
    run(0.5f); // decelerate: 4 m/s at 20 m/s^2 takes 0.2 s over 0.4 m
    Vec3 halted = a->object().position();
    // Braking needs about 0.4 m, so 1 m leaves room but still catches an agent that walks on.
    EXPECT_LT(flat(halted, before), 1.f);
    // The position after braking is the reference for these two seconds, so slow drift is told
    // apart from the braking distance.
    run(2);
    EXPECT_LT(flat(a->object().position(), halted), 0.02f) << "a stopped agent stays put";
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    EXPECT_EQ(a->destination(), goal);
    EXPECT_FALSE(a->arrived());

    a->resume();
    EXPECT_FALSE(a->isStopped());
    runUntil(10, [&] { return a->arrived(); });
    EXPECT_TRUE(a->arrived());
    EXPECT_LT(flat(a->object().position(), goal), 0.2f);
}

TEST_F(NavTest, DestinationSetWhileStoppedIsWalkedToOnResume) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    a->stop();
    a->setDestination(Vec3(-10, 0, -12));
    // A new destination must not lift the stop; the agent waits for resume().
    run(2);
    EXPECT_LT(flat(a->object().position(), Vec3(-10, 0, 12)), 0.05f);
    a->resume();
    runUntil(15, [&] { return a->arrived(); });
    EXPECT_LT(flat(a->object().position(), Vec3(-10, 0, -12)), 0.2f);
}

TEST_F(NavTest, DestinationOffTheMeshGoesToTheNearestPointOnIt) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(10, 0, 0));
    a->setDestination(Vec3(60, 3, 5)); // 40 m beyond the floor's +x edge
    // The destination is kept exactly as given, while the point really walked to is held apart in
    // pathTarget().
    EXPECT_EQ(a->destination(), Vec3(60, 3, 5));
    Vec3 t = a->pathTarget();
    // The mesh ends about an agent radius (and a cell) inside the floor.
    EXPECT_NEAR(t.x, 19.f, 0.6f);
    EXPECT_NEAR(t.z, 5, 0.3f);
    EXPECT_NEAR(t.y, 0, 0.3f);
    runUntil(10, [&] { return a->arrived(); });
    EXPECT_TRUE(a->arrived());
    EXPECT_LT(flat(a->object().position(), t), 0.2f);
    // A destination inside the wall: the nearest walkable spot beside it.
    a->setDestination(Vec3(0, 0, 0));
    // The wall's face is at 0.5 and the agent's centre keeps its 0.5 m radius from it, so about
    // 1.0, less a little for the cells. Both sides are equally near, hence the abs; the next check
    // makes sure the service picks the same side.
    EXPECT_GE(std::abs(a->pathTarget().x), 0.9f);
    EXPECT_NEAR(nav->nearestPoint(Vec3(0, 0, 0)).x, a->pathTarget().x, 1e-4f);
}

TEST_F(NavTest, SpeedZeroStandsStillAndTimeScaleZeroFreezes) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12), 0);
    a->setDestination(Vec3(10, 0, 12));
    run(1);
    EXPECT_LT(flat(a->object().position(), Vec3(-10, 0, 12)), 0.01f);
    a->setSpeed(2);
    EXPECT_EQ(a->getSpeed(), 2.f);
    run(1);
    Vec3 moved = a->object().position();
    EXPECT_GT(moved.x, -9.5f);
    // One second at 2 m/s from x -10 ends near -8; the rest is slack.
    EXPECT_LT(moved.x, -7.5f) << "no faster than 2 m/s";
    world.setTimeScale(0);
    run(1);
    EXPECT_EQ(a->object().position(), moved);
}

TEST_F(NavTest, TeleportedAgentCarriesOnFromItsNewSpot) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    a->setDestination(Vec3(-10, 0, -12));
    run(0.5f);
    // Too far to count as a push: the old path starts on the other side of the wall and cannot be
    // followed from here.
    a->object().setPosition(Vec3(10, 0, -12)); // the wrong side of the wall
    run(0.1f);
    EXPECT_GT(a->object().position().x, 9.f) << "not pulled back to where it was";
    runUntil(20, [&] { return a->arrived(); });
    EXPECT_TRUE(a->arrived());
}

TEST_F(NavTest, NudgedAgentKeepsItsPathFromWhereItWasPushed) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-15, 0, 12));
    a->setDestination(Vec3(15, 0, 12));
    run(0.5f);
    Vec3 p = a->object().position();
    // From z 12 the shove leads to about 11.4. An agent that trusted its own stored position would
    // snap back to 12 and fail the 11.6 limit.
    a->object().setPosition(p + Vec3(0, 0, -0.6f)); // shoved sideways
    world.step(1.f / 30);
    EXPECT_LT(a->object().position().z, 11.6f) << "stays where it was shoved";
    EXPECT_GT(a->object().position().x, p.x) << "and walks on";
    // Shoved a little every frame (leaning on something that pushes back) on the long way
    // round the wall: it still gets there, give or take the push.
    a->object().setPosition(Vec3(-10, 0, 0));
    a->setDestination(Vec3(10, 0, 0));
    // Up to 30 s of game time. The push comes to 0.005 x 30 = 0.15 m/s towards +x, which at first
    // presses the agent at the wall. The loop ends on the distance left, as the push may keep the
    // agent from ever settling.
    for (int i = 0; i < 900 && a->remainingDistance() > 0.3f; ++i) {
        a->object().setPosition(a->object().position() + Vec3(0.005f, 0, 0));
        world.step(1.f / 30);
    }
    EXPECT_LT(a->remainingDistance(), 0.3f);
}

TEST_F(NavTest, AgentsOffDutyAreLeftAlone) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    NavAgent* b = makeAgent(Vec3(-10, 0, -12));
    a->setDestination(Vec3(10, 0, 12));
    b->setDestination(Vec3(10, 0, -12));
    EXPECT_EQ(nav->agentCount(), 2u);
    a->setEnabled(false);
    b->object().setActive(false);
    // No step is run before this: switching off the component or its object takes an agent out at
    // once.
    EXPECT_EQ(nav->agentCount(), 0u);
    run(1);
    EXPECT_LT(flat(a->object().position(), Vec3(-10, 0, 12)), 0.01f);
    EXPECT_LT(flat(b->object().position(), Vec3(-10, 0, -12)), 0.01f);
    a->setEnabled(true);
    run(1);
    EXPECT_GT(a->object().position().x, -9.f) << "enabled again, it walks on";
    world.destroy(&a->object());
    // The agent is destroyed while enabled and walking. After the next steps it must be gone from
    // the crowd as well as from the list; the other one is still inactive, so both counts are 0.
    run(0.1f);
    EXPECT_EQ(nav->agentCount(), 0u);
    EXPECT_EQ(nav->crowdCount(), 0u);
}

TEST_F(NavTest, StoppingDistanceHaltsShortOfTheDestination) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    a->stoppingDistance = 3;
    a->setDestination(Vec3(10, 0, 12));
    runUntil(15, [&] { return a->arrived(); });
    ASSERT_TRUE(a->arrived());
    run(2);
    float left = flat(a->object().position(), Vec3(10, 0, 12));
    // The agent may roll on past the 3 m line while it brakes, but it must not walk up to the
    // point itself.
    EXPECT_GT(left, 1.5f);
    EXPECT_LT(left, 3.1f);
    EXPECT_TRUE(a->arrived());
}

TEST_F(NavTest, AgentsKeepApart) {
    bakeWalled();
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 6; ++i) {
        // They start 1 m apart and share one goal, so they crowd together at the end, where they
        // cannot all stand on the same spot.
        agents.push_back(makeAgent(Vec3(-15, 0, -3 + float(i)), 3));
        agents.back()->setDestination(Vec3(-5, 0, 14));
    }
    run(10);
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(flat(agents[i]->object().position(), agents[j]->object().position()), 0.6f)
                << "agents " << i << " and " << j << " overlap";
}

// Most frames an agent walks on the corners the crowd found a few frames before. It keeps its
// full speed on a clear straight, and two agents meeting head on still step round each other
// rather than through, both getting where they were going.
TEST_F(NavTest, AgentsMeetingHeadOnPassAndAStraightIsWalkedAtFullSpeed) {
    bakeWalled();
    NavAgent* lone = makeAgent(Vec3(-15, 0, -14), 4);
    // Half a body apart sideways (exactly on one line, nothing tells them which way to step).
    NavAgent* east = makeAgent(Vec3(-12, 0, 14), 4);
    NavAgent* west = makeAgent(Vec3(12, 0, 13.5f), 4);
    lone->setDestination(Vec3(15, 0, -14));
    east->setDestination(Vec3(12, 0, 14));
    west->setDestination(Vec3(-12, 0, 13.5f));
    float loneTook = -1, closest = 100, t = 0;
    while (t < 20 && !(lone->arrived() && east->arrived() && west->arrived())) {
        world.step(1.f / 30);
        t += 1.f / 30;
        if (loneTook < 0 && lone->arrived()) loneTook = t;
        closest = std::min(closest, flat(east->object().position(), west->object().position()));
    }
    // 30 m at 4 m/s, with the start and the slowing down at the end.
    EXPECT_GT(loneTook, 7.3f);
    EXPECT_LT(loneTook, 9.f);
    EXPECT_TRUE(east->arrived()) << east->remainingDistance() << " m to go";
    EXPECT_TRUE(west->arrived()) << west->remainingDistance() << " m to go";
    EXPECT_GT(closest, 0.8f) << "they walked through each other (radii 0.5)";
}

TEST_F(NavTest, WithoutAMeshAgentsWalkStraightOverTheGround) {
    NavAgent* a = makeAgent(Vec3(0, 5, 0), 2);
    a->acceleration = 0; // full speed at once
    // With no mesh the height comes from this function alone: a slope rising 0.1 m for each metre
    // of x.
    nav->groundHeight = [](World&, Vec3 p) -> std::optional<float> { return 0.1f * p.x; };
    a->setDestination(Vec3(4, 0, 3));
    // The goal is 5 m away in the direction (4, 3), so one second at 2 m/s leads to about (1.6,
    // 0.16, 1.2), which gives the ratio of 0.75 and the height checked below.
    run(1);
    Vec3 p = a->object().position();
    EXPECT_NEAR(flat(p, Vec3(0, 0, 0)), 2, 0.1f);
    EXPECT_NEAR(p.z / p.x, 0.75f, 0.01f);
    EXPECT_NEAR(p.y, 0.1f * p.x, 1e-4f);
    runUntil(5, [&] { return a->arrived(); });
    EXPECT_TRUE(a->arrived());
    EXPECT_LT(flat(a->object().position(), Vec3(4, 0, 3)), 0.1f);
    EXPECT_FALSE(a->onMesh());
}

TEST_F(NavTest, BadGeometryIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        // Changes one thing in geometry and settings that are otherwise good, so the message can
        // only come from that. Index 4, for example, is a corner of the second triangle, reported
        // as triangle 1 because counting starts at 0.
        std::function<void(NavGeometry&, NavBakeSettings&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"index out of range", [](NavGeometry& g, NavBakeSettings&) { g.triangles[4] = 99; },
         "triangle 1 refers to vertex 99"},
        {"loose indices", [](NavGeometry& g, NavBakeSettings&) { g.triangles.push_back(0); },
         "not a multiple of three"},
        {"non-finite vertex",
         [](NavGeometry& g, NavBakeSettings&) { g.vertices[2].y = std::nanf(""); },
         "vertex 2 is not a finite point"},
        {"flat obstacle",
         [](NavGeometry& g, NavBakeSettings&) { g.obstacles[0].footprint.resize(2); },
         "navigation obstacle 0"},
        {"zero cell size", [](NavGeometry&, NavBakeSettings& s) { s.cellSize = 0; },
         "settings out of range"},
        {"grid short of heights",
         [](NavGeometry& g, NavBakeSettings&) {
             g.grids.push_back(NavHeightGrid{Vec3(0), 1, 1, 3, 3, {0, 0, 0}});
         },
         "height grid 0 needs at least 2 x 2 samples and one height each (has 3 for 3 x 3)"},
        {"grid with a hole",
         [](NavGeometry& g, NavBakeSettings&) {
             g.grids.push_back(NavHeightGrid{Vec3(0), 1, 1, 2, 2, {0, 0, 0, std::nanf("")}});
         },
         "height grid 0: height 3 is not a finite number"},
        {"grid without spacing",
         [](NavGeometry& g, NavBakeSettings&) {
             g.grids.push_back(NavHeightGrid{Vec3(0), 0, 1, 2, 2, {0, 0, 0, 0}});
         },
         "spacings above 0"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's damage does not reach the next.
        NavGeometry g = walledFloor();
        NavBakeSettings s;
        c.spoil(g, s);
        NavBakeResult r = bakeNavMesh(g, s);
        EXPECT_EQ(r.mesh, nullptr) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
    // Through the service: the old mesh goes, agents fall back to walking straight.
    bakeWalled();
    NavGeometry bad = walledFloor();
    bad.triangles[0] = -1;
    std::string error;
    EXPECT_FALSE(nav->bake(bad, &error));
    // A failed bake does not leave the earlier mesh in use; it would no longer match the scene.
    EXPECT_FALSE(nav->ready());
    EXPECT_NE(error.find("refers to vertex -1"), std::string::npos) << error;
    // Nothing at all to walk on is no error, just no mesh.
    EXPECT_TRUE(nav->bake(NavGeometry{}, &error));
    // A true result from bake() therefore does not mean there is a mesh: callers that need one
    // must ask ready().
    EXPECT_FALSE(nav->ready());
}

TEST_F(NavTest, GeometryThatIsAllBlockedBakesNothingAndSaysWhy) {
    NavGeometry g;
    g.addQuad(0, 0, 10, 10, 0);
    // The half size of 6 around (5, 5) covers -1 to 11, past every edge of the 10 m floor, so no
    // strip is left to walk on.
    g.obstacles.push_back(NavObstacle::box(Vec3(5, 1, 5), Vec3(6, 1, 6)));
    NavBakeResult r = bakeNavMesh(g);
    EXPECT_EQ(r.mesh, nullptr);
    EXPECT_NE(r.error.find("nothing walkable"), std::string::npos) << r.error;
}

TEST_F(NavTest, SceneBakeReusesTheMeshOfTheSameGeometry) {
    int gathered = 0;
    nav->gatherGeometry = [&](World&) {
        ++gathered;
        return walledFloor();
    };
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    // Set before there is any mesh; the agent must pick it up once the bake below has made one.
    a->setDestination(Vec3(10, 0, 12));
    std::string error;
    ASSERT_TRUE(nav->bakeScene(world, &error)) << error;
    EXPECT_FALSE(nav->lastBakeReused());
    const NavMesh* first = nav->mesh();
    ASSERT_NE(first, nullptr);
    run(0.5f);
    EXPECT_TRUE(a->onMesh());
    ASSERT_TRUE(nav->bakeScene(world, &error));
    EXPECT_TRUE(nav->lastBakeReused());
    // The very same object, not an equal one, so pointers to the mesh stay good across a reused
    // bake.
    EXPECT_EQ(nav->mesh(), first);
    // Geometry is gathered for every bake, reused or not, because comparing it is how the service
    // knows that the mesh still fits.
    EXPECT_EQ(gathered, 2);
    // The agent is placed on the mesh again and walks on.
    runUntil(10, [&] { return a->arrived(); });
    EXPECT_TRUE(a->arrived());
    // Other geometry bakes anew.
    nav->gatherGeometry = [](World&) {
        NavGeometry g;
        g.addQuad(-20, -20, 20, 20, 0);
        return g;
    };
    ASSERT_TRUE(nav->bakeScene(world, &error));
    EXPECT_FALSE(nav->lastBakeReused());
    EXPECT_NE(nav->mesh(), first);
}

TEST_F(NavTest, NonFiniteDestinationIsReportedAndIgnored) {
    bakeWalled();
    NavAgent* a = makeAgent(Vec3(-10, 0, 12));
    a->setDestination(Vec3(-5, 0, 12));
    std::string seen;
    // The observer refers to a local string, so it is taken off again right after the one call it
    // listens to.
    setErrorObserver([&](const std::string& m) { seen = m; });
    a->setDestination(Vec3(std::nanf(""), 0, 0));
    setErrorObserver(nullptr);
    EXPECT_NE(seen.find("/Animal"), std::string::npos) << seen;
    EXPECT_NE(seen.find("not a finite point"), std::string::npos) << seen;
    EXPECT_EQ(a->destination(), Vec3(-5, 0, 12));
}

TEST_F(NavTest, HillyGroundIsFollowed) {
    // A 60 x 60 m height grid with a 4 m hill in the middle.
    NavGeometry g;
    // 61 samples 1 m apart span -30 to 30, and ix - 30 turns a sample's index into metres from the
    // middle.
    g.addHeightGrid(Vec3(-30, 0, -30), 1, 1, 61, 61, [](int ix, int iz) {
        float x = float(ix - 30), z = float(iz - 30);
        return 4.f * std::exp(-(x * x + z * z) / 200.f);
    });
    std::string error;
    ASSERT_TRUE(nav->bake(g, &error)) << error;
    // The hill is already 4 x exp(-2) = 0.54 m high at x -20, so the agent starts a little under
    // the surface and has to be put onto it.
    NavAgent* a = makeAgent(Vec3(-20, 0, 0));
    a->setDestination(Vec3(20, 0, 0));
    float highest = 0;
    runUntil(20, [&] {
        highest = std::max(highest, a->object().position().y);
        return a->arrived();
    });
    EXPECT_TRUE(a->arrived());
    // The surface is above 2.5 m within about 9.7 m of the peak, so the agent may pass beside the
    // top but not go round the hill.
    EXPECT_GT(highest, 2.5f) << "walked over the hill, on its surface";
}

} // namespace
} // namespace hunt
