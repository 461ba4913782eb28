// The dressed bodies in the 3D view (the creatures as the world's frame posed them, and the
// guns): each posed skeleton skins its species' mesh on the
// processor, straight into the solid batch, at a level of detail by its size on screen.
#include <algorithm>

#include "app/window/frustum.h"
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
        at(p.center.x, p.center.z, kPatchDarkness);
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
