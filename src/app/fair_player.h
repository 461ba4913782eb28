#pragma once
// The fair player of `--autoplay --fair`: hunts with only what a person at the screen has.
// Each frame it takes what the view and the compass strip show (fair_sight.h), and answers
// through the same inputs a person uses: look input as the mouse gives it, the move, sprint
// and jump keys, the fire button. It reacts a moment after an animal comes into view, turns
// no faster than a hand does, and aims with a small error drawn afresh for every shot.
#include <random>
#include <unordered_map>

#include "app/fair_sight.h"
#include "platform/engine/world.h"

namespace platform {
class LookControl;
class Weapon;
} // namespace platform

namespace hunt {
using namespace ::platform;

struct FairOptions {
    double reactionSeconds = 0.3;     // from an animal coming into view to acting on it
    float aimErrorDegrees = 0.4f;     // root-mean-square miss of the eye-hand aim, per shot
    float turnDegreesPerSecond = 300; // fastest the hand turns the view
    uint32_t seed = 1;                // the draws of the aim error
};

class FairPlayer {
public:
    // The frame's width / height ratio the eye sees (the window's, headless the usual 16:9).
    static constexpr float kAspect = 16.f / 9.f;

    FairPlayer(World& world, FairOptions options);

    // After each frame of a hunt: look, decide, and set the inputs the next frame reads.
    void frame();
    // Lets go of every key and the mouse (the level is over).
    void letGo();

    int shots() const { return shots_; }

private:
    struct Aim {
        float yaw = 0, pitch = 0; // degrees, as the look control counts them
    };
    struct Seen {
        double since = 0;     // when it came into view
        double lastFrame = 0; // when it was last in view
    };

    const Sighting* chooseTarget(const Sight& sight, double now);
    void aimAndShoot(const Sight& sight, const Sighting& target, Weapon* gun, double now);
    void search(const Sight& sight, double now);
    // Turns the hand towards `want`, no faster than the options allow.
    void steer(Aim want);
    void walk(bool forward, bool sprint, double now);
    void drawError();

    World& world_;
    FairOptions options_;
    std::mt19937 rng_;
    LookControl* look_ = nullptr;
    std::unordered_map<const SceneObject*, Seen> seen_;
    Ref<SceneObject> target_;
    Aim error_;
    double nextShot_ = 0;
    int shots_ = 0;
    // Where the quarry was last seen, to turn back to when it slips out of view.
    Aim lastSeen_;
    double lastSeenAt_ = -1e9;
    // Getting round what blocks the way.
    Vec3 progressFrom_{0, 0, 0};
    double progressSince_ = 0;
    double sidestepUntil_ = 0;
    int sidestepSide_ = 1;
    bool walking_ = false;
};

} // namespace hunt
