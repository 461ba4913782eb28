/*
 * Takes six inward-facing clip planes from sums and differences of the view-projection matrix's
 * rows, and tests spheres against them by signed distance.
 */
#pragma once
#include "platform/engine/math.h"

namespace hunt::window {
using namespace ::platform;

// Whether a sphere lies at least partly inside the view volume of `viewProj`.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // Unit normals make the plane value a distance in world units, which sees can compare with
        // a radius.
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(Vec3 c, float radius) const {
        // Each plane is tested alone, so a sphere just outside a corner can still pass.
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
        return true;
    }
};

} // namespace hunt::window
