#pragma once
// One closed, smooth mesh for a body plan: the plan's shapes blended as a signed distance
// field, sampled on a grid and meshed with surface nets (a vertex in every grid cell the
// surface crosses, a quad across every crossed grid edge). Each vertex keeps the colour of its
// nearest shapes, painted with the plan's markings, and weights to up to three bones, by how
// near their shapes are. Built once per species and level of detail; no graphics API.
#include <cstdint>
#include <vector>

#include "animals/body/body_plan.h"

namespace hunt::creatures {

struct SkinVertex {
    Vec3 position; // rest pose, model space
    Vec3 normal;
    Vec3 color;
    uint8_t bones[3] = {0, 0, 0};
    float weights[3] = {1, 0, 0}; // sum to 1, largest first
};

struct BodyMesh {
    std::vector<SkinVertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside
    Vec3 min{0}, max{0};           // rest-pose bounds
};

// A vertex moved by its bones' matrices (rest model space to wherever they map).
inline void skin(const SkinVertex& v, const std::vector<Mat4>& bones, Vec3& position,
                 Vec3& normal) {
    Mat4 m = bones[v.bones[0]] * v.weights[0];
    if (v.weights[1] > 0) m += bones[v.bones[1]] * v.weights[1];
    if (v.weights[2] > 0) m += bones[v.bones[2]] * v.weights[2];
    position = Vec3(m * glm::vec4(v.position, 1));
    normal = glm::mat3(m) * v.normal;
}

// The blended distance of a point from the plan's surface (negative inside), as the mesher
// sees it; `minRadius` thickens thinner shapes so that the grid can catch them.
float bodyDistance(const BodyPlan& plan, Vec3 p, float minRadius = 0);

// Meshes the plan with grid cells `cell` metres wide.
BodyMesh buildBodyMesh(const BodyPlan& plan, float cell);
// The cell of a mesh with about `cellsAlong` cells along the plan's longest side, and the radius
// its thinner shapes are thickened to (thinner ones would slip between the samples).
float meshCell(const BodyPlan& plan, int cellsAlong);
inline float thickenedRadius(float cell) {
    return cell * 0.6f;
}
// With about `cellsAlong` cells along the plan's longest side.
BodyMesh buildBodyMesh(const BodyPlan& plan, int cellsAlong);

// The bones a point of the rest pose follows and how much (up to three, largest first, summing
// to 1), by how near their shapes are, as a mesh with cells `cell` wide weighs its vertices.
// Keeps its scratch from call to call.
struct SkinWeighing {
    std::vector<float> distances; // from each shape, after a call
    std::vector<float> boneWeight;
    void weigh(const BodyPlan& plan, Vec3 p, float cell, uint8_t bones[3], float weights[3]);
};

// Rest-pose bounds of the plan's shapes.
void planBounds(const BodyPlan& plan, Vec3& min, Vec3& max);

} // namespace hunt::creatures
