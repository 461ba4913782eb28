#pragma once
// What a person at the screen has of the hunt in one frame: the animals the view shows (inside
// the camera's frame, not behind scene geometry, nearer than the fog's visible range), the
// compass strip's marks, and the crosshair's place on a seen animal. This is the fair player's
// only window on the world; nothing here hands on a position the screen does not show.
#include <vector>

#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

// One animal the view shows this frame.
struct Sighting {
    Ref<SceneObject> animal; // which one: the eye can follow one animal from frame to frame
    bool target = false;     // a hunted kind; the bystanders are to be spared
    Vec3 point{0, 0, 0};     // a point of its body that the eye sees (its body's middle if seen)
    float distance = 0;      // from the eye to that point
};

// A mark on the compass strip, in degrees to the right of where the view faces. The strip
// spans 90 degrees either way; a mark beyond sits at its end, so only its side is known.
struct CompassMark {
    float offset = 0;
    bool beyond = false;
};

struct Sight {
    bool haveView = false; // a camera to look through
    Vec3 eye{0, 0, 0};     // the player's own eye and view
    Vec3 forward{0, 0, 1};
    float visibleRange = 0; // the fog's, in this scene
    std::vector<Sighting> animals;
    bool compassShown = false;
    std::vector<CompassMark> compass;
};

// The camera's view with the frame's width / height ratio.
Sight lookAround(World& world, float aspect);

// Whether the ray from the eye along `dir` meets `animal` first: what a person sees of the
// crosshair on an animal in view. Only asked about a seen animal.
bool crosshairOn(World& world, Vec3 eye, Vec3 dir, const SceneObject& animal);

} // namespace hunt
