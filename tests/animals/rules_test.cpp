// The frame rules and the waypoint wander as tables, and the clip-name match.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "animals/clip_names.h"
#include "animals/frame_rules.h"
#include "animals/waypoint_wander.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;
namespace {

TEST(FighterRules, DistanceAndFlagsPickTheMode) {
    struct Case {
        float d;
        bool oneDeath, playerDeath;
        FighterMode want;
    };
    const Case cases[] = {
        {31, false, false, FighterMode::Wander},
        {30.001f, false, false, FighterMode::Wander},
        {30, false, false, FighterMode::Nothing}, // exactly 30, no flag: nothing at all
        {29.999f, false, false, FighterMode::Chase},
        {10.001f, false, false, FighterMode::Chase},
        {10, false, false, FighterMode::Attack}, // the bound belongs to the attack
        {0, false, false, FighterMode::Attack},
        {500, true, false, FighterMode::Chase}, // a target died: chase from any distance
        {30, true, false, FighterMode::Chase},
        {9, true, false, FighterMode::Attack},
        {3, false, true, FighterMode::Wander}, // level lost: wander even next to the player
        {3, true, true, FighterMode::Wander},
        {30, false, true, FighterMode::Wander},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fighterMode(c.d, c.oneDeath, c.playerDeath), c.want)
            << "d=" << c.d << " oneDeath=" << c.oneDeath << " playerDeath=" << c.playerDeath;
}

TEST(SurvivalRules, DistanceAndDeathPickTheMode) {
    struct Case {
        float d;
        bool oneDeath;
        SurvivalMode want;
    };
    const Case cases[] = {
        {41, false, SurvivalMode::Calm},     {40.001f, false, SurvivalMode::Calm},
        {40, false, SurvivalMode::Nothing},  {39.999f, false, SurvivalMode::Alarmed},
        {1, false, SurvivalMode::Alarmed},   {40, true, SurvivalMode::Alarmed},
        {1000, true, SurvivalMode::Alarmed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(survivalMode(c.d, c.oneDeath), c.want) << "d=" << c.d << " " << c.oneDeath;
}

TEST(WanderRules, BudgetAndDistanceToTheWaypoint) {
    using wander::Step;
    const wander::Rule strict{5, 20, wander::Arrival::Inside, true};
    const wander::Rule survival{4, 20, wander::Arrival::AtRadius, true};
    struct Case {
        const wander::Rule* rule;
        float d, budget;
        Step want;
    };
    const Case cases[] = {
        {&strict, 6, 15, Step::Walk},
        {&strict, 4.99f, 15, Step::Idle},
        {&strict, 5, 15, Step::Nothing}, // exactly on the radius
        {&strict, 6, 10, Step::Nothing}, // budget exactly 10
        {&strict, 4, 10, Step::Nothing},
        {&strict, 6, 9.99f, Step::Draw},
        {&strict, 1, 9.99f, Step::Draw},
        {&strict, 5, 9, Step::Nothing}, // d = R with the budget spent: still nothing
        {&survival, 4, 15, Step::Idle}, // exactly 4 counts as arrived
        {&survival, 4.001f, 15, Step::Walk},
        {&survival, 4, 9, Step::Draw}, // every distance has a rule
        {&survival, 4, 10, Step::Nothing},
        {&survival, 100, 10, Step::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wander::decide(c.d, c.budget, *c.rule), c.want)
            << "R=" << c.rule->radius << " d=" << c.d << " budget=" << c.budget;
}

TEST(WanderRules, SquaredDistanceSidesAgreeWithTheRoot) {
    // The wander compares squared distances and takes the root only near the radius; the side
    // must be the one the root would give, including exactly on the radius.
    Random random(11);
    for (float radius : {4.f, 5.f, 0.5f, 37.25f}) {
        std::vector<float> ds = {radius, std::nextafter(radius, 0.f), std::nextafter(radius, 100.f),
                                 0.f,    radius * 0.99995f,           radius * 1.00005f};
        for (int i = 0; i < 20000; ++i) ds.push_back(random.range(0.f, radius * 3));
        for (float d : ds) {
            const float squared = d * d;
            EXPECT_EQ(wander::sideOfSquared(squared, radius),
                      wander::sideOf(std::sqrt(squared), radius))
                << "d=" << d << " radius=" << radius;
        }
    }
    // Positions whose distance comes out exactly on the radius.
    const Vec3 w(3, 0, 4);
    EXPECT_EQ(wander::sideOfSquared(glm::dot(w, w), 5.f), 0);
}

// A plain animal on a line of waypoints that walks straight at its destination.
struct LineAnimal {
    Vec3 at{0, 0, 0};
    std::optional<Vec3> dest;
    std::map<int, Vec3> points;
    std::vector<std::string> moves;
    float speed = 2;

    Vec3 here() const { return at; }
    bool waypoint(int i, Vec3& to) const {
        auto it = points.find(i);
        if (it == points.end()) return false;
        to = it->second;
        return true;
    }
    void goTo(Vec3 p) { dest = p; }
    void walk() {
        moves.push_back("walk");
        speed = 2;
    }
    void idle() {
        moves.push_back("idle");
        speed = 0;
    }
    void move(float dt) {
        if (!dest) return;
        Vec3 d = *dest - at;
        float len = glm::length(d);
        float stepLen = speed * dt;
        at = len <= stepLen ? *dest : at + d / len * stepLen;
    }
};

TEST(WanderStep, EachRuleDoesItsMoves) {
    Random random(7);
    const wander::Rule rule{5, 3, wander::Arrival::Inside, true};
    LineAnimal a;
    a.points = {{0, Vec3(20, 0, 0)}, {1, Vec3(0, 0, 2)}, {2, Vec3(-30, 0, 0)}};
    float budget = 12;
    int index = 0;

    // Far from waypoint 0: head for it, walk, half the frame time onto the budget.
    EXPECT_EQ(wander::step(a, rule, budget, index, 0.5f, random), wander::Step::Walk);
    EXPECT_EQ(a.dest, Vec3(20, 0, 0));
    EXPECT_FLOAT_EQ(budget, 12.25f);
    EXPECT_EQ(a.moves.back(), "walk");

    // Standing within the radius: hold position, spend the frame time, idle.
    a.at = Vec3(18, 0, 0);
    EXPECT_EQ(wander::step(a, rule, budget, index, 1.f, random), wander::Step::Idle);
    EXPECT_EQ(a.dest, Vec3(18, 0, 0));
    EXPECT_FLOAT_EQ(budget, 11.25f);
    EXPECT_EQ(a.moves.back(), "idle");

    // An idle that keeps the destination (the alarmed survival animal).
    wander::Rule keep = rule;
    keep.idleHoldsPosition = false;
    a.dest = Vec3(99, 0, 0);
    wander::step(a, keep, budget, index, 1.f, random);
    EXPECT_EQ(a.dest, Vec3(99, 0, 0));

    // Budget spent: a new waypoint from 0 .. count-1, walk, head for it.
    budget = 9.5f;
    EXPECT_EQ(wander::step(a, rule, budget, index, 1.f, random), wander::Step::Draw);
    EXPECT_FLOAT_EQ(budget, 10.f);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 3);
    EXPECT_EQ(a.dest, a.points[index]);
    EXPECT_EQ(a.moves.back(), "walk");

    // Exactly 10 now: nothing moves, nothing changes.
    auto before = a.moves.size();
    EXPECT_EQ(wander::step(a, rule, budget, index, 1.f, random), wander::Step::Nothing);
    EXPECT_EQ(a.moves.size(), before);
    EXPECT_FLOAT_EQ(budget, 10.f);
}

TEST(WanderStep, MissingWaypointDoesNothing) {
    Random random(1);
    const wander::Rule rule{5, 20, wander::Arrival::Inside, true};
    LineAnimal a;
    float budget = 15;
    int index = 4;
    EXPECT_EQ(wander::step(a, rule, budget, index, 0.1f, random), wander::Step::Nothing);
    EXPECT_FALSE(a.dest);
    EXPECT_FLOAT_EQ(budget, 15);
}

TEST(WanderStep, RoamsBetweenWaypointsWithTheBudgetAboveTen) {
    // Over a few minutes the animal keeps visiting waypoints: it reaches several different ones,
    // idles at them, and its budget never falls more than a frame below 10.
    Random random(3);
    const wander::Rule rule{5, 4, wander::Arrival::Inside, true};
    LineAnimal a;
    a.points = {
        {0, Vec3(30, 0, 0)}, {1, Vec3(-30, 0, 0)}, {2, Vec3(0, 0, 30)}, {3, Vec3(0, 0, -30)}};
    float budget = 10.2f;
    int index = 0;
    const float dt = 1.f / 30;
    std::set<int> reached;
    int idles = 0, draws = 0;
    for (int frame = 0; frame < 30 * 600; ++frame) {
        auto s = wander::step(a, rule, budget, index, dt, random);
        if (s == wander::Step::Idle) {
            ++idles;
            reached.insert(index);
        }
        if (s == wander::Step::Draw) ++draws;
        a.move(dt);
        ASSERT_GT(budget, 10 - dt);
    }
    EXPECT_EQ(reached.size(), 4u);
    EXPECT_GT(idles, 0);
    EXPECT_GT(draws, 3);
}

TEST(ClipNames, FirstContainingOrContainedNameWins) {
    using L = std::vector<std::string>;
    struct Case {
        L clips;
        const char* wanted;
        const char* want;
    };
    const Case cases[] = {
        {{"Walk", "Idle"}, "Idle1", "Idle"}, // the clip's name is inside the wanted one
        {{"Walk", "Idle"}, "Walk", "Walk"},
        {{"Zebra_Walk", "Idle"}, "Walk", "Zebra_Walk"}, // the wanted name is inside the clip's
        {{"Run", "Walk"}, "Idle1", "Idle1"},            // no match: the wanted name itself
        {{}, "Death", "Death"},
        {{"walk"}, "Walk", "Walk"},           // letter case counts
        {{"Idle1", "Idle"}, "Idle", "Idle1"}, // list order decides
        {{"Attack", "Idle"}, "Idle2", "Idle"},
    };
    for (const Case& c : cases) EXPECT_EQ(matchClipName(c.clips, c.wanted), c.want) << c.wanted;
}

} // namespace
} // namespace hunt
