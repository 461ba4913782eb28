#pragma once
// One size class of navigation agents: the mesh baked for their radius and the crowd that
// moves them on it. Private to the navigation service's sources.
#include <memory>
#include <vector>

#include "platform/nav/nav.h"

class dtCrowd;

namespace platform {

namespace nav_detail {
// An agent this close (horizontally) to its path target has arrived, whatever its stopping
// distance: the crowd slows down towards the end and never quite lands on the point.
inline constexpr float kArriveTolerance = 0.1f;

inline float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}
} // namespace nav_detail

struct NavClass {
    float radius = 0; // the mesh keeps this far from obstacles
    std::shared_ptr<NavMesh> mesh;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    float crowdRadius = 0;
    std::vector<NavAgent*> byCrowdIndex;
    std::vector<NavAgent*> members; // gathered anew every frame
    // Crowd indices of the members steered now and then, and of the others (every frame).
    std::vector<int> farIndices, otherIndices;
};

} // namespace platform
