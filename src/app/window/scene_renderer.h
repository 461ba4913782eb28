#pragma once
// The 3D view in OpenGL 3.3 core: the sky, the terrain coloured by height, every shown
// Renderer lit by the sun with the scene's ambient light and fog, water surfaces and effects.
// Shapes of one mesh are drawn in one instanced call.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/window/meshes.h"
#include "platform/render/render.h"

namespace hunt::window {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the world's view into the current framebuffer of that size (pixels). Returns the
    // camera used (none: only the sky colour was painted).
    Camera* draw(World& world, int width, int height);
    // Clears to a colour without drawing a scene (the empty frame of the benchmark).
    void clear(int width, int height, Color color);

    // Shapes drawn in the last frame, instanced parts included.
    size_t lastShapeCount() const { return lastShapes_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float emissive;
        float normal[9]; // the normal matrix: inverse transpose of the model's 3x3 part
        float pad[2];
    };
    struct Terrainmesh {
        const void* terrain = nullptr;
        uint64_t revision = 0;
        Vec3 tint{0};
        GpuMesh mesh;
        bool used = false;
    };

    void upload(GpuMesh& gpu, const MeshData& data, bool instanced);
    void release(GpuMesh& gpu);
    void drawSky(const Mat4& viewProj, Vec3 eye, const Atmosphere& a);
    void drawTerrains(World& world);
    void drawBatch(MeshKind kind, size_t first, size_t count);
    void collect(const SceneView& view, const Mat4& viewProj);

    unsigned litProgram_ = 0, skyProgram_ = 0, skyVao_ = 0, instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GpuMesh meshes_[int(MeshKind::Count)];
    std::vector<Terrainmesh> terrains_;
    // Instances grouped by mesh: opaque closed shapes (back faces culled), opaque ones seen
    // from both sides, then see-through ones drawn after.
    std::vector<Instance> solid_[int(MeshKind::Count)];
    std::vector<Instance> twoSided_[int(MeshKind::Count)];
    std::vector<Instance> clear_[int(MeshKind::Count)];
    std::vector<Instance> staging_;
    std::vector<MeshPart> parts_;
    size_t lastShapes_ = 0;
};

} // namespace hunt::window
