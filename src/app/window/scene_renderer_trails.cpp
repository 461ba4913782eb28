// The trodden paths and clearings on the ground: bare earth laid over the ground as a thin
// skin of its own, softened at its edges, built once per ground and the places on it.
#include <algorithm>
#include <cmath>

#include "app/window/frustum.h"
#include "app/window/gl_api.h"
#include "app/window/scene_renderer.h"
#include "platform/physics/physics.h"

namespace hunt::window {

namespace {

// The skin lies this far over the ground, so that the ground's own triangles do not cut it.
constexpr float kTrailLift = 0.05f;
// How much of the bare earth's colour covers the ground at a path's middle.
constexpr float kTrailCover = 0.9f;
constexpr int kClearingSides = 20;

} // namespace

std::vector<Vec3> SceneRenderer::trailPlaces(const World& world) {
    // The places animals walk to, as the scenes group them.
    std::vector<Vec3> places;
    if (const SceneObject* group = world.find("Waypoints"))
        for (const SceneObject* place : group->children())
            if (place->activeInHierarchy()) places.push_back(place->position());
    return places;
}

void SceneRenderer::buildTrails(const Terrain& terrain, const GroundPalette& palette,
                                const std::vector<Vec3>& places) {
    trails_ = makeTrails(terrain, places);
    ++trailsBuilt_;
    look_->regrowGrass();
    trailPieces_.clear();
    Batch& b = trailBatch_;
    b.vertices.clear();
    b.indices.clear();
    // Earth a little darker than the ground's own bare material, trodden.
    const Vec3 earth = trodden(palette);
    auto vertex = [&](float x, float z, float cover) {
        WorldVertex w;
        w.position = Vec3(x, terrain.heightAt(x, z) + kTrailLift, z);
        w.normal = terrain.normalAt(x, z);
        float shade = 1 + groundNoise(x, z, 3) * 0.12f;
        w.color = glm::vec4(earth * shade, cover);
        w.emissive = 0;
        b.vertices.push_back(w);
    };
    auto piece = [&](uint32_t first, Vec3 lo, Vec3 hi) {
        TrailPiece p;
        p.first = first;
        p.count = uint32_t(b.indices.size()) - first;
        p.center = (lo + hi) * 0.5f;
        p.radius = glm::length(hi - lo) * 0.5f + Trails::kHalfWidth + Trails::kEdge;
        if (p.count > 0) trailPieces_.push_back(p);
    };
    // A path: four vertices across each point of its line (faded edge, bare middle, faded
    // edge), one piece every few metres for culling.
    const float across[4] = {-(Trails::kHalfWidth + Trails::kEdge), -Trails::kHalfWidth * 0.6f,
                             Trails::kHalfWidth * 0.6f, Trails::kHalfWidth + Trails::kEdge};
    const float cover[4] = {0, kTrailCover, kTrailCover, 0};
    for (const std::vector<Vec3>& line : trails_.lines) {
        for (size_t start = 0; start + 1 < line.size(); start += 8) {
            size_t end = std::min(start + 8, line.size() - 1);
            uint32_t first = uint32_t(b.indices.size());
            Vec3 lo(1e30f), hi(-1e30f);
            for (size_t i = start; i <= end; ++i) {
                Vec3 dir = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
                dir.y = 0;
                Vec3 side = glm::length(dir) > 1e-4f ? glm::normalize(Vec3(-dir.z, 0, dir.x))
                                                     : Vec3(1, 0, 0);
                uint32_t row = uint32_t(b.vertices.size());
                for (int k = 0; k < 4; ++k)
                    vertex(line[i].x + side.x * across[k], line[i].z + side.z * across[k],
                           cover[k]);
                lo = glm::min(lo, line[i]);
                hi = glm::max(hi, line[i]);
                if (i == start) continue;
                for (uint32_t k = 0; k < 3; ++k) {
                    uint32_t a = row - 4 + k, c = row + k;
                    b.indices.insert(b.indices.end(), {a, c, a + 1, a + 1, c, c + 1});
                }
            }
            piece(first, lo, hi);
        }
    }
    // A clearing: bare to its radius, fading over the edge.
    for (Vec3 c : trails_.clearings) {
        uint32_t first = uint32_t(b.indices.size()), centre = uint32_t(b.vertices.size());
        vertex(c.x, c.z, kTrailCover);
        const float r[2] = {Trails::kClearingRadius, Trails::kClearingRadius + Trails::kEdge};
        for (int i = 0; i < kClearingSides; ++i) {
            float a = float(i) * 6.2831853f / kClearingSides;
            for (int k = 0; k < 2; ++k)
                vertex(c.x + std::cos(a) * r[k], c.z + std::sin(a) * r[k],
                       k == 0 ? kTrailCover : 0);
        }
        for (uint32_t i = 0; i < kClearingSides; ++i) {
            uint32_t in0 = centre + 1 + 2 * i, in1 = centre + 1 + 2 * ((i + 1) % kClearingSides);
            b.indices.insert(b.indices.end(),
                             {centre, in1, in0, in0, in1, in1 + 1, in0, in1 + 1, in0 + 1});
        }
        Vec3 reach(Trails::kClearingRadius, 0.5f, Trails::kClearingRadius);
        piece(first, c - reach, c + reach);
    }
    b.vertexCapacity = b.indexCapacity = 0;
    uploadBatch(b);
}

void SceneRenderer::drawTrails(const AirState& air, float reach) {
    if (trailPieces_.empty()) return;
    Frustum frustum(air.viewProj);
    drawCounts_.clear();
    drawOffsets_.clear();
    for (const TrailPiece& p : trailPieces_) {
        if (glm::distance(p.center, air.eye) - p.radius > std::min(reach, air.viewDistance) ||
            !frustum.sees(p.center, p.radius))
            continue;
        drawCounts_.push_back(GLsizei(p.count));
        drawOffsets_.push_back(reinterpret_cast<const void*>(size_t(p.first) * sizeof(uint32_t)));
        lastTriangles_ += p.count / 3;
    }
    if (drawCounts_.empty()) return;
    // Lit as the ground is, in the shadows of what stands still.
    look_->useAir(look_->litProgram(air.shadows), air);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -1.f);
    glBindVertexArray(trailBatch_.vao);
    drawIndexRanges(drawCounts_.data(), drawOffsets_.data(), GLsizei(drawCounts_.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace hunt::window
