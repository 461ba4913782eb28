#pragma once
// The roaming rule every animal uses between its waypoints. Each animal brings its own arrival
// radius, its own walk and idle moves, its waypoint count and whether standing exactly on the
// radius counts as arrived.
//
// The wander budget ("AnimTime") starts between 10 and 20 s. Walking to a waypoint adds half the
// walking time; idling at it spends it down to 10; once below 10 a new waypoint is drawn every
// frame until the budget is back above 10.
#include <cmath>

#include "platform/engine/math.h"
#include "platform/engine/random.h"

namespace hunt::wander {
using namespace ::platform;

inline constexpr float kBudgetFloor = 10.f;
inline constexpr float kBudgetMin = 10.f; // first budget: a draw in [10, 20]
inline constexpr float kBudgetMax = 20.f;

enum class Arrival {
    Inside,   // arrived when d < radius; exactly on the radius nothing happens
    AtRadius, // arrived when d <= radius; every distance has a rule
};

struct Rule {
    float radius = 5.f;
    int waypointCount = 20;
    Arrival arrival = Arrival::Inside;
    // Idling sets the destination to where the animal stands (otherwise it is left as it was).
    bool idleHoldsPosition = true;
};

enum class Step { Walk, Idle, Draw, Nothing };

// -1 inside the radius, 0 exactly on it, 1 beyond it.
inline int sideOf(float d, float radius) {
    return d > radius ? 1 : (d < radius ? -1 : 0);
}

// The same for the distance whose square is `squared`, as if the root had been taken: the
// root is only taken near the radius, where it can tell.
inline int sideOfSquared(float squared, float radius) {
    const float r2 = radius * radius;
    if (squared > r2 * 1.0001f) return 1;
    if (squared < r2 * 0.9999f) return -1;
    return sideOf(std::sqrt(squared), radius);
}

inline Step decideSide(int side, float budget, const Rule& rule) {
    const bool away = side > 0;
    const bool arrived = side < 0 || (side == 0 && rule.arrival == Arrival::AtRadius);
    if (away && budget > kBudgetFloor) return Step::Walk;
    if (arrived && budget > kBudgetFloor) return Step::Idle;
    if (budget < kBudgetFloor && (away || arrived)) return Step::Draw;
    return Step::Nothing;
}

// Which rule applies to an animal `d` metres from its waypoint with `budget` seconds left.
inline Step decide(float d, float budget, const Rule& rule) {
    return decideSide(sideOf(d, rule.radius), budget, rule);
}

// One frame of the wander. `Animal` offers:
//   Vec3 here();                                 the animal's position
//   bool waypoint(int index, Vec3& at);          the waypoint's position; false when it is missing
//   void goTo(Vec3 point);                       the agent's destination
//   void walk();  void idle();                   the animal's own moves
// Returns the rule taken; with a missing current waypoint nothing happens.
template <class Animal>
Step step(Animal& animal, const Rule& rule, float& budget, int& index, float dt, Random& random) {
    // The position comes back through a reference: an optional returned by value went through
    // the stack in pieces and was read back whole, a stall on every animal's frame.
    Vec3 target;
    if (!animal.waypoint(index, target)) return Step::Nothing;
    const Vec3 here = animal.here();
    const Vec3 to = target - here;
    const Step s = decideSide(sideOfSquared(glm::dot(to, to), rule.radius), budget, rule);
    switch (s) {
    case Step::Walk:
        animal.goTo(target);
        animal.walk();
        budget += dt * 0.5f;
        break;
    case Step::Idle:
        if (rule.idleHoldsPosition) animal.goTo(here);
        budget -= dt;
        animal.idle();
        break;
    case Step::Draw:
        budget += dt * 0.5f;
        index = random.range(0, rule.waypointCount);
        animal.walk();
        if (Vec3 next; animal.waypoint(index, next)) animal.goTo(next);
        break;
    case Step::Nothing:
        break;
    }
    return s;
}

} // namespace hunt::wander
