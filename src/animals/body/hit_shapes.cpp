#include "animals/body/hit_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <queue>

#include "animals/body/body_poser.h"

namespace hunt::creatures {

namespace {

// Depths below the surface the spheres' centres are tried at, as shares of the body's
// longest side (a raptor's leg and a sauropod's trunk alike).
constexpr float kDepths[] = {0.01f, 0.02f, 0.035f, 0.06f, 0.1f, 0.16f};
// And these (metres), for the thin parts of the great ones (claws, horns, a tail's tip).
constexpr float kNearDepths[] = {0.02f, 0.04f};
// At most this many surface points give candidates, spread over the mesh.
constexpr size_t kMostSeeds = 1500;
// Picking stops when this share of the surface is inside, or at this many spheres.
constexpr float kCovered = 0.997f;
constexpr size_t kMostSpheres = 600;
// A point of the surface counts as inside a sphere this close to its edge.
constexpr float kTouch = 0.004f;

float longestSide(const BodyPlan& plan) {
    Vec3 lo, hi;
    planBounds(plan, lo, hi);
    Vec3 size = hi - lo;
    return std::max({size.x, size.y, size.z, 1e-3f});
}

// The distance from a point to a triangle.
float triangleDistance(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Ericson's closest point on a triangle, by the region the point falls in.
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return glm::length(ap);
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return glm::length(bp);
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return glm::length(p - (a + ab * (d1 / (d1 - d3))));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return glm::length(cp);
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return glm::length(p - (a + ac * (d2 / (d2 - d6))));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return glm::length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    float denom = 1 / (va + vb + vc);
    return glm::length(p - (a + ab * (vb * denom) + ac * (vc * denom)));
}

// The mesh's triangles in a grid of cells, for the distance from a point to the nearest.
class TriangleGrid {
public:
    TriangleGrid(const BodyMesh& mesh, float cell) : mesh_(mesh), cell_(cell) {
        lo_ = mesh.vertices.front().position;
        Vec3 hi = lo_;
        for (const SkinVertex& v : mesh.vertices) {
            lo_ = glm::min(lo_, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) n_[k] = std::max(1, int(std::ceil((hi[k] - lo_[k]) / cell)));
        cells_.resize(size_t(n_[0] * n_[1] * n_[2]));
        for (uint32_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            Vec3 a = at(t), b = at(t + 1), c = at(t + 2);
            glm::ivec3 from = index(glm::min(a, glm::min(b, c)));
            glm::ivec3 to = index(glm::max(a, glm::max(b, c)));
            for (int x = from.x; x <= to.x; ++x)
                for (int y = from.y; y <= to.y; ++y)
                    for (int z = from.z; z <= to.z; ++z) cells_[slot(x, y, z)].push_back(t);
        }
    }
    // The distance to the surface, if it is below `bound` (else `bound`).
    float distance(Vec3 p, float bound) const {
        glm::ivec3 from = index(p - Vec3(bound)), to = index(p + Vec3(bound));
        float best = bound;
        for (int x = from.x; x <= to.x; ++x)
            for (int y = from.y; y <= to.y; ++y)
                for (int z = from.z; z <= to.z; ++z)
                    for (uint32_t t : cells_[slot(x, y, z)])
                        best = std::min(best, triangleDistance(p, at(t), at(t + 1), at(t + 2)));
        return best;
    }

private:
    Vec3 at(uint32_t k) const { return mesh_.vertices[mesh_.indices[k]].position; }
    glm::ivec3 index(Vec3 p) const {
        glm::ivec3 i;
        for (int k = 0; k < 3; ++k)
            i[k] = std::clamp(int(std::floor((p[k] - lo_[k]) / cell_)), 0, n_[k] - 1);
        return i;
    }
    size_t slot(int x, int y, int z) const { return size_t((x * n_[1] + y) * n_[2] + z); }

    const BodyMesh& mesh_;
    float cell_;
    Vec3 lo_;
    int n_[3];
    std::vector<std::vector<uint32_t>> cells_;
};

bool carriedByHead(const BodyPlan& plan, int bone) {
    const int head = plan.headBone();
    for (int b = bone; b >= 0; b = plan.bones[size_t(b)].parent)
        if (b == head) return true;
    return false;
}

} // namespace

std::vector<HitSphere> buildHitSpheres(const BodyPlan& plan, const BodyMesh& mesh, int level) {
    std::vector<HitSphere> out;
    const std::vector<SkinVertex>& surface = mesh.vertices;
    if (surface.empty()) return out;
    const float longest = longestSide(plan);
    // The mesh is the zero of the plan's distance with thin shapes thickened as its grid did.
    const float minRadius = 0.6f * longest / float(std::max(detailCells(plan, level), 4));

    // What has to be inside: the vertices and the middle of every triangle.
    std::vector<Vec3> points;
    std::vector<std::array<uint8_t, 3>> pointBones;
    std::vector<std::array<float, 3>> pointWeights;
    for (const SkinVertex& v : surface) {
        points.push_back(v.position);
        pointBones.push_back({v.bones[0], v.bones[1], v.bones[2]});
        pointWeights.push_back({v.weights[0], v.weights[1], v.weights[2]});
    }
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const SkinVertex* corner[3] = {&surface[mesh.indices[t]], &surface[mesh.indices[t + 1]],
                                       &surface[mesh.indices[t + 2]]};
        // The middle, and on a large one towards each corner from it.
        const float edge = std::max({glm::distance(corner[0]->position, corner[1]->position),
                                     glm::distance(corner[1]->position, corner[2]->position),
                                     glm::distance(corner[2]->position, corner[0]->position)});
        const int corners = edge > 2 * kHitMargin ? 3 : 0;
        for (int k = -1; k < corners; ++k) {
            Vec3 at(0);
            for (int j = 0; j < 3; ++j)
                at += corner[j]->position * (k < 0 ? 1.f / 3 : (j == k ? 4.f / 6 : 1.f / 6));
            const SkinVertex& v = *corner[k < 0 ? 0 : k];
            points.push_back(at);
            pointBones.push_back({v.bones[0], v.bones[1], v.bones[2]});
            pointWeights.push_back({v.weights[0], v.weights[1], v.weights[2]});
        }
    }

    // Candidates: points pushed in from the surface, each with the sphere about it that
    // reaches the margin beyond the mesh and no farther.
    struct Candidate {
        Vec3 center;
        float radius;
        std::vector<uint32_t> covers;
    };
    const TriangleGrid grid(mesh, longest / 16);
    std::vector<Candidate> candidates;
    // Seeds: the vertices with their normals, and the middles of the triangles with theirs.
    std::vector<std::pair<Vec3, Vec3>> seeds;
    for (const SkinVertex& v : surface)
        if (glm::length(v.normal) > 1e-6f) seeds.push_back({v.position, glm::normalize(v.normal)});
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec3 a = surface[mesh.indices[t]].position, b = surface[mesh.indices[t + 1]].position,
             c = surface[mesh.indices[t + 2]].position;
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) > 1e-9f) seeds.push_back({(a + b + c) / 3.f, glm::normalize(n)});
    }
    std::vector<float> depths(std::begin(kNearDepths), std::end(kNearDepths));
    for (float share : kDepths) depths.push_back(share * longest);
    const size_t stride = std::max<size_t>(1, seeds.size() / kMostSeeds);
    for (size_t i = 0; i < seeds.size(); i += stride) {
        const auto& [at, n] = seeds[i];
        for (float depth : depths) {
            Vec3 c = at - n * depth;
            if (bodyDistance(plan, c, minRadius) >= 0) continue; // pushed out the other side
            float r = grid.distance(c, depth * 1.5f);
            if (r < 0.25f * depth) continue; // through a thin part
            candidates.push_back({c, r + kHitMargin, {}});
        }
    }
    // What each takes in, the points found through a grid of them.
    const float pointCell = std::max(longest / 24, 0.05f);
    Vec3 lo = points.front(), hi = lo;
    for (Vec3 q : points) lo = glm::min(lo, q), hi = glm::max(hi, q);
    glm::ivec3 n;
    for (int k = 0; k < 3; ++k) n[k] = std::max(1, int(std::ceil((hi[k] - lo[k]) / pointCell)));
    auto cellOf = [&](Vec3 q) {
        glm::ivec3 i;
        for (int k = 0; k < 3; ++k)
            i[k] = std::clamp(int(std::floor((q[k] - lo[k]) / pointCell)), 0, n[k] - 1);
        return i;
    };
    std::vector<std::vector<uint32_t>> cells(size_t(n.x * n.y * n.z));
    auto slot = [&](int x, int y, int z) { return size_t((x * n.y + y) * n.z + z); };
    for (uint32_t k = 0; k < points.size(); ++k) {
        glm::ivec3 i = cellOf(points[k]);
        cells[slot(i.x, i.y, i.z)].push_back(k);
    }
    for (Candidate& c : candidates) {
        const float reach = c.radius + kTouch, reach2 = reach * reach;
        glm::ivec3 from = cellOf(c.center - Vec3(reach)), to = cellOf(c.center + Vec3(reach));
        for (int x = from.x; x <= to.x; ++x)
            for (int y = from.y; y <= to.y; ++y)
                for (int z = from.z; z <= to.z; ++z)
                    for (uint32_t k : cells[slot(x, y, z)]) {
                        Vec3 d = points[k] - c.center;
                        if (glm::dot(d, d) <= reach2) c.covers.push_back(k);
                    }
    }

    // Greedy cover: the sphere taking in most of what is still outside, its gain looked at
    // again only when it comes to the top.
    std::vector<char> inside(points.size(), 0);
    size_t covered = 0;
    auto gain = [&](const Candidate& c) {
        size_t g = 0;
        for (uint32_t k : c.covers) g += inside[k] ? 0 : 1;
        return g;
    };
    std::priority_queue<std::pair<size_t, size_t>> queue; // gain, candidate
    for (size_t i = 0; i < candidates.size(); ++i) queue.push({candidates[i].covers.size(), i});
    const size_t goal = size_t(std::ceil(kCovered * float(points.size())));
    while (!queue.empty() && covered < goal && out.size() < kMostSpheres) {
        auto [was, i] = queue.top();
        queue.pop();
        size_t now = gain(candidates[i]);
        if (now == 0) continue;
        if (!queue.empty() && now < queue.top().first) {
            queue.push({now, i});
            continue;
        }
        const Candidate& c = candidates[i];
        // It rides the bone that moves most of the surface it holds.
        std::map<int, float> pull;
        for (uint32_t k : c.covers) {
            for (int b = 0; b < 3; ++b)
                pull[pointBones[k][size_t(b)]] += pointWeights[k][size_t(b)];
            if (!inside[k]) inside[k] = 1, ++covered;
        }
        std::vector<std::pair<float, int>> shares;
        for (const auto& [b, w] : pull) shares.push_back({w, b});
        std::sort(shares.rbegin(), shares.rend());
        HitSphere h;
        float sum = 0;
        for (size_t k = 0; k < 3 && k < shares.size(); ++k) sum += shares[k].first;
        for (size_t k = 0; k < 3; ++k) {
            h.bones[k] = k < shares.size() ? uint8_t(shares[k].second) : 0;
            h.weights[k] = k < shares.size() && sum > 0 ? shares[k].first / sum : 0;
        }
        h.center = c.center;
        h.radius = c.radius;
        h.head = carriedByHead(plan, h.bones[0]);
        out.push_back(h);
    }
    return out;
}

const std::vector<HitSphere>& hitSpheres(const BodyPlan& plan, int level) {
    static std::mutex lock;
    static std::map<std::pair<const BodyPlan*, int>, std::unique_ptr<std::vector<HitSphere>>> built;
    level = std::clamp(level, 0, kDetailLevels - 1);
    const BodyMesh& mesh = speciesMesh(plan, level);
    std::lock_guard<std::mutex> hold(lock);
    auto& slot = built[{&plan, level}];
    if (!slot) slot = std::make_unique<std::vector<HitSphere>>(buildHitSpheres(plan, mesh, level));
    return *slot;
}

} // namespace hunt::creatures
