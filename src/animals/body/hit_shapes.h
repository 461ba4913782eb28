#pragma once
// What a shot meets of a creature: spheres filling its drawn body, each riding one bone, one
// set per level of detail (a coarser mesh draws thin parts thicker). Built from the meshes
// themselves: from points a little inside the surface, the spheres that touch it from within
// (grown by a margin of `kHitMargin`), picked until nearly every point of the surface lies in
// one of them.
#include <cstdint>
#include <vector>

#include "animals/body/body_mesh.h"

namespace hunt::creatures {

// How far a hit sphere reaches beyond the drawn surface it fills (metres).
constexpr float kHitMargin = 0.04f;

struct HitSphere {
    // The bones it moves with, as the surface it fills does (largest share first).
    uint8_t bones[3] = {0, 0, 0};
    float weights[3] = {1, 0, 0};
    Vec3 center{0}; // rest model space
    float radius = 0;
    bool head = false; // its largest share on the head bone or one it carries (jaw, ears)
};

// Where a hit sphere's centre goes with bones posed to `bones` (rest model space to wherever
// they map), blended as the skin is.
inline Vec3 placeSphere(const HitSphere& s, const std::vector<Mat4>& bones) {
    Mat4 m = bones[s.bones[0]] * s.weights[0];
    if (s.weights[1] > 0) m += bones[s.bones[1]] * s.weights[1];
    if (s.weights[2] > 0) m += bones[s.bones[2]] * s.weights[2];
    return Vec3(m * glm::vec4(s.center, 1));
}

// The spheres for a plan's mesh at a level of detail (0 finest), built on first use and kept
// for the process.
const std::vector<HitSphere>& hitSpheres(const BodyPlan& plan, int level);

// Builds them for one mesh (what hitSpheres keeps).
std::vector<HitSphere> buildHitSpheres(const BodyPlan& plan, const BodyMesh& mesh, int level);

} // namespace hunt::creatures
