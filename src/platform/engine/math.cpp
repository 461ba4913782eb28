/*
 * Builds glm quaternions from Euler angles or from a direction to face.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Quat eulerDegrees(Vec3 e) {
    Quat qx = glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
    return qy * qx * qz;
}

Quat lookRotation(Vec3 dir, Vec3 up) {
    float len = glm::length(dir);
    // Too short to normalise: the answer is the identity, w first.
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = dir / len;
    Vec3 r = glm::cross(up, f);
    // With dir parallel to up the cross product vanishes; dir (0, 1, 0) then gets (-1, 0, 0) here.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

} // namespace platform
