// The dressed bodies in the 3D view (the creatures as the world's frame posed them, and the
// guns): each posed skeleton skins its species' mesh on the
// processor, straight into the solid batch, at a level of detail by its size on screen.
#include <algorithm>

#include "app/window/frustum.h"
#include "app/window/gl_api.h"
#include "app/window/scene_renderer.h"
#include "platform/physics/physics.h"

namespace hunt::window {

namespace {

// Screen radius (pixels) above which a body takes the finer meshes.
constexpr float kBodyFinePixels = 240;
constexpr float kBodyMediumPixels = 70;
// A ground patch: darkest under the body's centre, gone at its rim.
constexpr int kPatchSides = 12;
constexpr float kPatchDarkness = 0.5f;
// Nothing nearer than this gets a patch: the player's own gun is posed at the eye.
constexpr float kPatchNearest = 2.5f;
// A cast outline lies this far over the ground, so that the ground's own triangles between
// its vertices do not cut it.
constexpr float kCastLift = 0.04f;
// The share of its reach from which a cast outline fades into the patch.
constexpr float kCastFadeFrom = 0.7f;

// How far a body at `distance` of a reach casts its outline (1) or only its patch (0).
float castShare(float distance, float reach) {
    if (reach <= 0) return 0;
    float t = (distance / reach - kCastFadeFrom) / (1 - kCastFadeFrom);
    t = std::clamp(t, 0.f, 1.f);
    return 1 - t * t * (3 - 2 * t);
}

} // namespace

void SceneRenderer::collectBodies(const Mat4& viewProj, Vec3 eye, float focal) {
    Frustum frustum(viewProj);
    Batch& b = batches_[0];
    // A creature is drawn at the level the world's frame chose for it, the one its hit parts
    // are fitted to; the guns by their size here.
    auto skinInto = [&](const creatures::PosedBody& p, bool ownLevel) {
        if (!frustum.sees(p.center, p.radius)) return;
        float distance = glm::distance(p.center, eye);
        float pixels = distance > 1e-3f ? p.radius * focal / distance : 1e9f;
        if (pixels < 1) return;
        int level = !ownLevel                    ? p.detail
                    : pixels > kBodyFinePixels   ? 0
                    : pixels > kBodyMediumPixels ? 1
                                                 : 2;
        const creatures::BodyMesh& mesh = creatures::speciesMesh(*p.plan, level);
        bones_.resize(p.bones.size());
        for (size_t i = 0; i < p.bones.size(); ++i) bones_[i] = p.model * p.bones[i];
        uint32_t base = uint32_t(b.vertices.size());
        b.vertices.reserve(b.vertices.size() + mesh.vertices.size());
        for (const creatures::SkinVertex& v : mesh.vertices) {
            WorldVertex w;
            creatures::skin(v, bones_, w.position, w.normal);
            w.color = glm::vec4(v.color, 1);
            w.emissive = 0;
            b.vertices.push_back(w);
        }
        for (uint32_t i : mesh.indices) b.indices.push_back(base + i);
        ++lastShapes_;
    };
    if (poser_)
        for (const creatures::PosedBody* p : poser_->posed()) skinInto(*p, false);
    for (const creatures::PosedBody& p : guns_.posed()) skinInto(p, true);
}

} // namespace hunt::window

namespace hunt::window {

void SceneRenderer::addGroundPatches(Vec3 eye, float from) {
    if (!ground_ || !poser_) return;
    Batch& b = batches_[2];
    for (const creatures::PosedBody* body : poser_->posed()) {
        const creatures::PosedBody& p = *body;
        float distance = glm::distance(p.center, eye);
        if (distance < std::max(from, kPatchNearest) || distance > options_.viewDistance) continue;
        // A body that lays its own outline keeps only what of the patch its fading leaves.
        float darkness = kPatchDarkness;
        for (const auto& [cast, share] : casting_)
            if (cast == body) darkness *= 1 - share;
        if (darkness <= 0.01f) continue;
        if (!ground_->contains(p.center.x, p.center.z)) continue;
        // Only bodies standing on the ground: one high in the air casts no patch there.
        float below = p.center.y - ground_->heightAt(p.center.x, p.center.z);
        if (below > p.radius * 1.5f) continue;
        float r = p.radius * 0.65f;
        auto at = [&](float x, float z, float alpha) {
            WorldVertex w;
            w.position = Vec3(x, ground_->heightAt(x, z) + 0.05f, z);
            w.normal = Vec3(0, 1, 0);
            w.color = glm::vec4(0, 0, 0, alpha);
            w.emissive = 0;
            b.vertices.push_back(w);
        };
        uint32_t base = uint32_t(b.vertices.size());
        at(p.center.x, p.center.z, darkness);
        for (int i = 0; i < kPatchSides; ++i) {
            float a = float(i) * 6.2831853f / kPatchSides;
            at(p.center.x + std::cos(a) * r, p.center.z + std::sin(a) * r, 0);
        }
        for (uint32_t i = 0; i < kPatchSides; ++i)
            b.indices.insert(b.indices.end(),
                             {base, base + 1 + i, base + 1 + (i + 1) % kPatchSides});
    }
}

} // namespace hunt::window

namespace hunt::window {

void SceneRenderer::castBodyShadows(const Atmosphere& air, const Mat4& viewProj, Vec3 eye,
                                    const QualityPlan& quality) {
    casting_.clear();
    cast_.vertices.clear();
    cast_.indices.clear();
    if (!ground_ || quality.castBodies <= 0 || !options_.shadows) return;
    const Vec3 ray =
        glm::length(air.sunDirection) > 1e-6f ? glm::normalize(air.sunDirection) : Vec3(0, -1, 0);
    if (ray.y > -0.05f) return; // the sun at or below the horizon casts nothing on the ground
    Frustum frustum(viewProj);
    // The nearest bodies whose outline could be in view, where it falls on the ground; the
    // gun goes with them (the player's own, at the eye, is always nearest).
    castOrder_.clear();
    const float reach = quality.castReach;
    auto consider = [&](const creatures::PosedBody& p) {
        if (glm::distance(p.center, eye) > reach || !ground_->contains(p.center.x, p.center.z))
            return;
        float ground = ground_->heightAt(p.center.x, p.center.z);
        float above = p.center.y - ground;
        if (above > p.radius * 1.5f + 2.f) return; // high in the air: no outline near it
        // The outline lies along the ray from the body down to the ground.
        float along = std::max(above + p.radius, 0.f) / -ray.y;
        Vec3 onGround = p.center + ray * along * 0.5f;
        if (!frustum.sees(onGround, p.radius + along * 0.5f)) return;
        castOrder_.push_back(&p);
    };
    if (poser_)
        for (const creatures::PosedBody* p : poser_->posed()) consider(*p);
    for (const creatures::PosedBody& p : guns_.posed()) consider(p);
    std::sort(castOrder_.begin(), castOrder_.end(),
              [&](const creatures::PosedBody* a, const creatures::PosedBody* b) {
                  return glm::distance(a->center, eye) < glm::distance(b->center, eye);
              });
    if (castOrder_.size() > size_t(quality.castBodies))
        castOrder_.resize(size_t(quality.castBodies));

    const Vec3 ambient(air.ambient.r, air.ambient.g, air.ambient.b);
    const Vec3 sun = Vec3(air.sunColor.r, air.sunColor.g, air.sunColor.b) * air.sunIntensity;
    std::vector<Vec3> normals;
    for (const creatures::PosedBody* body : castOrder_) {
        const creatures::PosedBody& p = *body;
        float share = castShare(glm::distance(p.center, eye), reach);
        if (share <= 0) continue;
        casting_.push_back({body, share});
        // Shade as the ground there is lit: only the ambient light reaches it in the shadow.
        Vec3 n = ground_->normalAt(p.center.x, p.center.z);
        float lit = std::max(glm::dot(n, -ray), 0.f);
        float light = glm::dot(ambient + sun * lit, Vec3(0.3f, 0.59f, 0.11f));
        float shade = glm::dot(ambient, Vec3(0.3f, 0.59f, 0.11f));
        float darkness = light > 1e-4f ? std::clamp(1 - shade / light, 0.f, 0.85f) * share : 0;
        if (darkness <= 0.01f) continue;
        // The middle mesh: its outline holds the legs; the finest would cost its triangles
        // twice for an outline no one tells apart.
        const creatures::BodyMesh& mesh = creatures::speciesMesh(*p.plan, 1);
        bones_.resize(p.bones.size());
        for (size_t i = 0; i < p.bones.size(); ++i) bones_[i] = p.model * p.bones[i];
        const uint32_t base = uint32_t(cast_.vertices.size());
        // Each vertex down its ray onto the ground's plane beneath the body, then laid on the
        // ground itself (the outline follows bumps at the mesh's own spacing).
        const Vec3 g(p.center.x, ground_->heightAt(p.center.x, p.center.z), p.center.z);
        const float across = glm::dot(ray, n);
        std::vector<Vec3> at;
        at.reserve(mesh.vertices.size());
        for (const creatures::SkinVertex& v : mesh.vertices) {
            Vec3 pos, normal;
            creatures::skin(v, bones_, pos, normal);
            at.push_back(pos);
            float t = across < -1e-3f ? std::max(glm::dot(g - pos, n) / across, 0.f) : 0.f;
            Vec3 q = pos + ray * t;
            if (ground_->contains(q.x, q.z)) q.y = ground_->heightAt(q.x, q.z);
            WorldVertex w;
            w.position = q + Vec3(0, kCastLift, 0);
            w.normal = n;
            w.color = glm::vec4(0, 0, 0, darkness);
            w.emissive = 0;
            cast_.vertices.push_back(w);
        }
        // The faces towards the sun make the whole outline of a closed mesh.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            Vec3 facing = glm::cross(at[b] - at[a], at[c] - at[a]);
            if (glm::dot(facing, ray) >= 0) continue;
            cast_.indices.insert(cast_.indices.end(), {base + a, base + b, base + c});
        }
    }
}

void SceneRenderer::drawCastShadows(const AirState& air) {
    if (cast_.indices.empty()) return;
    look_->useAir(look_->castProgram(air.shadows), air);
    // Each pixel darkened once, however many of the flattened faces (and bodies) cover it:
    // the stencil counts the first.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    drawBatch(cast_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
}

} // namespace hunt::window
