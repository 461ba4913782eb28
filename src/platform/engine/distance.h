#pragma once
// Signed distances to the soft shapes the bodies are built of, shared by the meshes drawn of
// them and the colliders fitted to them, so that a shot meets the surface the eye sees.
#include <algorithm>

#include "platform/engine/math.h"

namespace platform {

// To a capsule from `a` to `b` whose radius goes from `ra` to `rb` along it.
inline float capsuleDistance(Vec3 p, Vec3 a, Vec3 b, float ra, float rb) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t)) - glm::mix(ra, rb, t);
}

// To an axis-aligned ellipsoid at `c` with radii `r`: a close bound of the true distance, good
// near the surface.
inline float ellipsoidDistance(Vec3 p, Vec3 c, Vec3 r) {
    Vec3 q = p - c;
    float k0 = glm::length(q / r);
    float k1 = glm::length(q / (r * r));
    return k1 > 1e-9f ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
}

} // namespace platform
