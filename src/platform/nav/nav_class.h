#pragma once
// One size class of navigation agents: the mesh baked for their radius and the crowd that
// moves them on it. Private to the navigation service's sources.
#include <memory>
#include <vector>

#include "platform/nav/nav.h"

class dtCrowd;
class dtNavMeshQuery;
struct dtCrowdAgent;

namespace platform {

namespace nav_detail {
// An agent this close (horizontally) to its path target has arrived, whatever its stopping
// distance: the crowd slows down towards the end and never quite lands on the point.
inline constexpr float kArriveTolerance = 0.1f;

inline float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// What a crowd agent's corridor is: its first and last polygons, its length and its target.
// While it stays the same, the corners the crowd found on it still lead the way.
struct CornerKey {
    unsigned int first = 0, last = 0;
    int count = 0;
    float target[3] = {0, 0, 0};
    bool valid = false;  // walking on a found path, with corners
    bool reused = false; // walked on its kept corners this frame
};
CornerKey cornerKey(const dtCrowdAgent& agent);
bool sameCorridor(const CornerKey& a, const CornerKey& b);
// One frame of the agent at `index`, on the corners it has (nav_steady.cpp).
void walkOnCorners(dtCrowd& crowd, dtNavMeshQuery& query, int index, float dt);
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
    // By crowd index: the corridor when the crowd last found the agent's corners and left the
    // corridor as it was; and the agents that walk on their corners this frame.
    std::vector<nav_detail::CornerKey> corners;
    std::vector<int> steadyIndices;
};

} // namespace platform
