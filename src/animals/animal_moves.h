#pragma once
// The frame logic the two fighting animals share, and the adapter that hands an animal's own
// walk and idle moves to the waypoint wander.
#include "animals/animal_base.h"
#include "animals/frame_rules.h"
#include "animals/positions.h"
#include "animals/waypoint_wander.h"
#include "hunt/game_manager.h"

namespace hunt {

// An animal's position, waypoints and destination with a chosen walk and idle move.
template <class Walk, class Idle> struct WanderMoves {
    AnimalBehaviour& animal;
    Walk walkMove;
    Idle idleMove;
    Vec3 here() const { return animal.here(); }
    bool waypoint(int i, Vec3& at) const { return animal.waypoint(i, at); }
    void goTo(Vec3 p) { animal.goTo(p); }
    void walk() { walkMove(); }
    void idle() { idleMove(); }
};

template <class Walk, class Idle>
wander::Step wanderWith(AnimalBehaviour& a, const wander::Rule& rule, Walk walk, Idle idle) {
    WanderMoves<Walk, Idle> moves{a, walk, idle};
    return wander::step(moves, rule, a.AnimTime, a.index, a.world().deltaTime(),
                        a.world().random());
}

inline constexpr float kFighterArrival = 5.f;

// One frame of a fighting animal `A` (walk, Idle1, Run, Attack), `d` metres from the camera.
template <class A> FighterMode fighterFrame(A& a, float d) {
    const FighterMode mode = fighterMode(d, GameManager::OneDeath, GameManager::PlayerDeath);
    switch (mode) {
    case FighterMode::Wander:
        wanderWith(
            a, wander::Rule{kFighterArrival, 20, wander::Arrival::Inside, true}, [&] { a.walk(); },
            [&] { a.Idle1(); });
        break;
    case FighterMode::Chase:
        a.goTo(CameraPoint::shared().of(*a.MainCam));
        a.Run();
        break;
    case FighterMode::Attack:
        a.goTo(CameraPoint::shared().of(*a.MainCam));
        a.Attack();
        break;
    case FighterMode::Nothing:
        break;
    }
    return mode;
}

} // namespace hunt
