#pragma once
// How a creature is built: a skeleton of bones in the model's rest pose (metres, x right, y up,
// z forward, feet on y = 0), soft shapes hung on the bones that blend into one body, paint for
// the markings, and what the gait needs to know about the legs. The descriptions are data made
// by code (species_*.cpp); body_mesh.h turns one into a mesh.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace hunt::creatures {
using namespace ::platform;

// What a bone does in the motions.
enum class BoneRole { Root, Chest, Neck, Head, Jaw, Tail, Leg, Ear, Wing, Arm, Fixed };

struct Bone {
    std::string name;
    int parent = -1;
    Vec3 head{0}; // the joint it turns about
    Vec3 tail{0}; // where the next bone starts
    BoneRole role = BoneRole::Fixed;
};

// A soft shape on one bone. Capsules taper from radius `ra` at `a` to `rb` at `b`; ellipsoids
// sit at `a` with half sizes `radii`, boxes too, their edges rounded by `ra`; both turned by
// `turn`. `blend` is how far the shape melts into the body before it (0: a crisp join).
struct Blob {
    enum class Kind { Capsule, Ellipsoid, Box };
    Kind kind = Kind::Capsule;
    int bone = 0;
    Vec3 a{0}, b{0};
    float ra = 0.1f, rb = 0.1f;
    Vec3 radii{0.1f};
    Quat turn{1, 0, 0, 0};
    float blend = 0.05f;
    Vec3 color{1};
};

// A leg the gait moves with two-bone reach: upper and lower bone, then a foot (or hoof) bone
// kept level with the ground while it stands.
struct Leg {
    int upper = -1, lower = -1, foot = -1;
    bool front = false;
    bool left = false;
    // +1: the middle joint points forward (a hind knee, a bird's), -1: backward (a hock).
    float bend = 1;
};

// The round spot of an eye, painted on the head.
struct Eye {
    Vec3 center{0};
    float radius = 0.02f;
};

// What a creature does in its attack.
enum class AttackKind { Bite, Charge };

struct BodyPlan {
    std::string name;
    std::vector<Bone> bones;
    std::vector<Blob> blobs;
    std::vector<Leg> legs;
    std::vector<Eye> eyes;
    Vec3 eyeColor{0.05f, 0.04f, 0.03f};
    // Markings: the colour of a point of the surface (rest pose, with its outward normal) from
    // the colour its shapes give it. Empty: that colour as it is.
    std::function<Vec3(Vec3 position, Vec3 normal, Vec3 color)> paint;
    // Ground covered by one cycle of the gait at walking pace (metres); longer at a run.
    float stride = 1.2f;
    float walkSpeed = 2, runSpeed = 6;
    AttackKind attack = AttackKind::Charge;
    bool flies = false;
    // Grid cells per level of detail, times this (fine parts want more).
    float detail = 1;
    // Each vertex follows only the bone of its nearest shape (a machine's parts, which slide
    // past each other instead of bending).
    bool rigid = false;

    // Adds a bone and returns its index.
    int bone(std::string name, int parent, Vec3 head, Vec3 tail, BoneRole role);
    // Adds shapes; they return the blob to adjust further.
    Blob& capsule(int bone, Vec3 a, Vec3 b, float ra, float rb, Vec3 color, float blend = 0.05f);
    Blob& ellipsoid(int bone, Vec3 center, Vec3 radii, Vec3 color, float blend = 0.05f);
    // A box of half sizes `half` with edges rounded by `round`, turned `pitch` degrees about x.
    Blob& box(int bone, Vec3 center, Vec3 half, float round, Vec3 color, float pitch = 0,
              float blend = 0.002f);
    // Head, tail and size of the model along y, for framing and tests.
    int findBone(std::string_view name) const;
    int headBone() const;
};

// The plan for a species by its name ("Zebra", "Crow", ...); null for a name we do not know.
const BodyPlan* bodyPlan(std::string_view species);
// Every species with a plan, in a fixed order.
const std::vector<std::string>& speciesNames();

// Builders of the species, one file per family.
BodyPlan makeZebra();
BodyPlan makeStag();
BodyPlan makeGoat();
BodyPlan makeCow();
BodyPlan makeBoar();
BodyPlan makeBear();
BodyPlan makeTyrannosaurus();
BodyPlan makeVelociraptor();
BodyPlan makeTriceratops();
BodyPlan makeApatosaurus();
BodyPlan makeCrow();

// Shared shapes of the markings.
float stripes(float along, float period, float width);
float softStep(float edge0, float edge1, float x);
// Pseudo-random smooth patches in 0..1 (cow spots).
float patches(Vec3 p, float scale);

} // namespace hunt::creatures
