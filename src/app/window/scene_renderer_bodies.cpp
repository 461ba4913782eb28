// The dressed bodies in the 3D view (the creatures as the world's frame posed them, and the
// guns): each posed skeleton skins its species' mesh on the
// processor, straight into the solid batch, at a level of detail by its size on screen.
#include <algorithm>

#include "app/window/frustum.h"
#include "app/window/scene_renderer.h"

namespace hunt::window {

void SceneRenderer::collectBodies(const Mat4& viewProj, Vec3 eye, float focal) {
    Frustum frustum(viewProj);
    Batch& b = batches_[0];
    // A creature at the level of detail its pose was made for (what its hits fill); a gun by
    // its size on this screen.
    auto skinInto = [&](const creatures::PosedBody& p, bool creature) {
        if (!frustum.sees(p.center, p.radius)) return;
        float distance = glm::distance(p.center, eye);
        float pixels = distance > 1e-3f ? p.radius * focal / distance : 1e9f;
        if (pixels < 1) return;
        int level = creature ? p.detail : creatures::detailLevelFor(pixels);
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
        for (const creatures::PosedBody* p : poser_->posed()) skinInto(*p, true);
    for (const creatures::PosedBody& p : guns_.posed()) skinInto(p, false);
}

} // namespace hunt::window
