#pragma once
// Full-screen feedback the window paints over the 3D view: a red flash when the player is
// hurt, the black fade of the player's death, a scoped weapon's view and the crosshair. The kit
// and the game set these; every scene load starts from a clear screen.
#include <vector>

#include "platform/engine/world.h"

namespace platform {

class ScreenFeedback : public Service {
public:
    // The world's screen feedback, added when missing.
    static ScreenFeedback& of(World& world);

    float painFlash = 0;       // 0..1 strength of the red flash; decays by itself
    float painDecay = 1.5f;    // flash strength lost per second of game time
    float fadeAlpha = 0;       // 0..1 black over the screen
    bool zoom = false;         // the scope overlay is shown
    bool crosshair = false;    // the aiming cross is shown
    bool aimHidden = false;    // the game hides cross and scope (a panel lies over the view)
    float crosshairSpread = 0; // 0 standing .. 1 running: the cross opens while moving
    // The aim: raised to the sights, and what the ray under the crosshair meets: its distance
    // (metres, negative for nothing within sight) and whether it is an animal within range.
    bool aiming = false;
    bool aimOnAnimal = false;
    float aimDistance = -1;
    // The compass strip at the top of the view: where the view faces and where each mark lies,
    // as bearings in degrees (0 along +z, 90 along +x), with its distance from the eye; an
    // alerted mark belongs to an animal that has just started to charge.
    struct CompassMark {
        float bearing = 0;
        float distance = 0;
        bool alert = false;
    };
    bool compass = false;
    float heading = 0;
    std::vector<CompassMark> compassMarks;
    // The mark at the crosshair after a hit: 0..1, decaying; a head hit draws it red.
    float hitMarker = 0;
    bool hitMarkerHead = false;
    float hitMarkerDecay = 3; // strength lost per second of real time

    // The player was hurt by something at this bearing (degrees, as the compass): an arc
    // around the crosshair points at it, 0..1 decaying.
    float hurtArc = 0;
    float hurtBearing = 0;
    float hurtArcDecay = 1; // strength lost per second of real time

    // A hit registered: the marker shows at full strength.
    void hit(bool head);
    // Hurt from `bearing`: the arc shows at full strength.
    void hurtFrom(float bearing);

    // A hit: the flash jumps to at least `strength` (kept within 0..1).
    void hurt(float strength = 1);
    // Values kept within 0..1 for drawing.
    float flash() const;
    float fade() const;

    void afterUpdate(World& world) override;
    void sceneLoaded(World& world) override;
};

} // namespace platform
